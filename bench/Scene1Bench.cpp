// One headless frame of the real Scene1: every component, physics, clips and audio,
// with the player walking up to the door of his room and back, kept alive.
#include <benchmark/benchmark.h>

#include "bench/support/KeepPlayerAlive.h"
#include "bench/support/LoadScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/player/FirstPersonController.h"
#include "game/player/JoystickScript.h"

namespace {

void BM_Scene1Frame(benchmark::State& state) {
  ash::Log::SetEchoToStderr(false);
  ash::World world;
  if (!ash::LoadSceneOrSkip(state, world, "Scene1")) return;
  auto* fpc = world.FindComponent<FirstPersonController>();
  if (!fpc || !fpc->joystick) {
    state.SkipWithError("Scene1 has no player with a joystick");
    return;
  }
  JoystickScript& stick = *fpc->joystick;
  ash::KeepPlayerAlive alive(world);
  if (!alive.health()) {
    state.SkipWithError("Scene1 has no player health");
    return;
  }
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);  // settle, first frame's creation work
  int frame = 0;
  for (auto _ : state) {
    // 1.2 s forward, 1.2 s back: up to the door of his room and back.
    stick.InputDirection = {0, (frame / 72) % 2 ? -1.0f : 1.0f, 0};
    alive.TopUp();
    world.Step(1.0f / 60);
    if (alive.Died()) {
      state.SkipWithError("the player died during the run");
      return;
    }
    ++frame;
  }
  state.counters["frames"] = frame;
}
BENCHMARK(BM_Scene1Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
