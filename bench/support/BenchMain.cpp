// Benchmarks start with the registration the game starts with.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
  ash::RegisterEngine();
  RegisterGameTypes(ash::TypeRegistry::Instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
