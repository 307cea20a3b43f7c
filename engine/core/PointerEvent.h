#pragma once
#include "engine/core/Vec2.h"

namespace ash {

class Camera;

// A pointer (finger or mouse) event delivered to a widget.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;                             // screen pixels, origin bottom-left, y up
  Vec2 pressPosition;                        // where this pointer went down
  Vec2 delta;                                // movement since the pointer's previous event
  const Camera* pressEventCamera = nullptr;  // null for screen-overlay canvases
};

}  // namespace ash
