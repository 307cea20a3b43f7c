#pragma once
#include <cmath>

#include "engine/core/World.h"

namespace ash::test {

// The fixed frame time of every test run, as of the headless runner.
inline constexpr float kFrameTime = 1.0f / 60.0f;

// Steps the world n frames of dt unscaled seconds.
inline void Frames(World& world, int n, float dt = kFrameTime) {
  for (int i = 0; i < n; ++i) world.Step(dt);
}

// Steps the world through seconds of unscaled time at dt a frame: the nearest whole
// number of frames, so 0.5 s is 30 frames however the division rounds.
inline void Simulate(World& world, float seconds, float dt = kFrameTime) {
  Frames(world, int(std::lround(seconds / dt)), dt);
}

}  // namespace ash::test
