#pragma once
#include <cstdint>

namespace ash {

// Frame clock of a World. Scaled values follow timeScale; at 0 they stand still.
struct Time {
  double time = 0;  // scaled seconds since the world started
  double unscaledTime = 0;
  float deltaTime = 0;  // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;                  // changes take effect from the next frame
  float fixedDeltaTime = 1.0f / 60.0f;  // physics step, scaled seconds
  uint64_t frameCount = 0;
};

}  // namespace ash
