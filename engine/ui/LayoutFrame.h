#pragma once
#include "engine/core/Vec2.h"
#include "engine/ui/Rect.h"

namespace ash {

class Canvas;
class RectTransform;

// Where an object's rectangle lies: its pivot on screen (pixels), the rectangle
// around the pivot (canvas units) and pixels per canvas unit. Computed top-down, so a
// walk over a widget tree lays out each level once.
struct LayoutFrame {
  Vec2 pivotScreen;
  Rect local;
  float scale = 1;
  // A canvas's frame is the screen's safe area; this is the whole screen in its units,
  // for the graphics stretched over the canvas. Empty in every other frame.
  Rect wholeScreen;

  // The whole screen, for the canvas's own object.
  static LayoutFrame OfCanvas(const Canvas& canvas);
  // A child's frame inside this one; a child without a RectTransform (null) shares it.
  LayoutFrame Child(const RectTransform* rt) const;

  Rect ScreenRect() const;
  Vec2 ToLocal(Vec2 screenPoint) const { return (screenPoint - pivotScreen) / scale; }
  // Half-open, like Rect::Contains, tested in local space.
  bool Contains(Vec2 screenPoint) const { return scale > 0 && local.Contains(ToLocal(screenPoint)); }
};

}  // namespace ash
