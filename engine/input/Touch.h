#pragma once
#include "engine/core/Vec2.h"
#include "engine/input/TouchPhase.h"

namespace ash {

// One finger in one frame.
struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left, y up
  Vec2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace ash
