#pragma once
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace ash {

// Loads the named scene now; when it cannot, the benchmark is skipped with the loader's
// message and false returned.
inline bool LoadSceneOrSkip(benchmark::State& state, World& world, const char* scene) {
  const Result<> loaded = world.LoadSceneNow(scene);
  if (!loaded.ok()) state.SkipWithError(loaded.error().c_str());
  return loaded.ok();
}

}  // namespace ash
