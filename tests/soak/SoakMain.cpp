// soak_scene1 [game seconds] [first seed]: the long soak, every difficulty in turn.
#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "tests/soak/SceneSoak.h"

int main(int argc, char** argv) {
  // Both registrations come before any run, because loading a scene needs its component types in
  // the registry.
  ash::RegisterEngine();
  RegisterGameTypes(ash::TypeRegistry::Instance());
  ash::Log::SetEchoToStderr(false);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1800;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
  int failed = 0;
  for (int difficulty = 1; difficulty <= 4; ++difficulty) {
    ash::soak::Settings s;
    // Each difficulty gets its own seed: a first seed of 1 gives 2, 3, 4 and 5.
    s.seed = seed + unsigned(difficulty);
    s.difficulty = difficulty;
    s.gameSeconds = seconds;
    s.maxGrowthMb = 16;
    ash::soak::Report r = ash::soak::Run(s);
    std::printf(
        "difficulty %d: %llu frames, %d loads of Scene1, %d presses, %d drags, %+.1f MB across reloads: %s\n",
        difficulty, (unsigned long long)r.frames, r.scene1Loads, r.presses, r.drags, r.growthMb,
        r.failure.empty() ? "ok" : r.failure.c_str());
    // Flushed per run, so finished results show during a long soak even when output goes to a
    // pipe.
    std::fflush(stdout);
    // A failure is counted and the remaining difficulties still run; any failure makes the exit
    // status 1.
    failed += !r.failure.empty();
  }
  return failed ? 1 : 0;
}
