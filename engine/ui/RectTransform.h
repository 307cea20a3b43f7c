#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/ui/Rect.h"

namespace ash {

class Camera;
class Canvas;

// Placement of a widget inside its parent's rectangle, in canvas units. The anchors
// (fractions of the parent rectangle) fix a reference area; the size is the anchor
// area's size plus sizeDelta; the pivot (fraction of the own rectangle) sits at the
// pivot-weighted point of the anchor area plus anchoredPosition. A parent without a
// RectTransform passes its own parent's rectangle through; the canvas's rectangle is
// the whole screen. The object's Transform is not used for layout.
class RectTransform : public Component {
 public:
  static void Describe(ash::TypeBuilder<RectTransform>& t);
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // The rectangle in its own local space (origin at the pivot), canvas units.
  Rect rect() const;
  // The rectangle on screen in pixels; empty when the widget is under no canvas.
  Rect ScreenRect() const;
  // Converts a screen point (pixels, origin bottom-left) into local space (canvas
  // units, origin at the pivot; rect() gives the bounds). The camera is for canvases
  // drawn by a camera; screen-overlay canvases pass null. False, and local untouched,
  // when the widget is under no canvas.
  bool ScreenPointToLocal(Vec2 screenPoint, Vec2* local, const Camera* camera = nullptr) const;
  // Local point (canvas units from the pivot) to screen pixels.
  Vec2 LocalToScreen(Vec2 local) const;
  // Whether the screen point is inside the screen rectangle (minimum edges inside,
  // maximum edges outside).
  bool ContainsScreenPoint(Vec2 screenPoint) const;

  // The canvas the widget is drawn on; null when none.
  Canvas* canvas() const;
};

}  // namespace ash
