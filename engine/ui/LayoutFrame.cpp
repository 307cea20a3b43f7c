/*
 * Computes widget rectangles from the top down: OfCanvas makes the starting frame from the screen
 * and the canvas scale, and Child derives each next level from its parent's frame. Sizes stay in
 * canvas units; just the pivot is kept in pixels.
 */
#include "engine/ui/LayoutFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace ash {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

LayoutFrame LayoutFrame::OfCanvas(const Canvas& canvas) {
  LayoutFrame f;
  Vec2 size = canvas.size();
  f.pivotScreen = Screen::SafeArea(canvas.world()).center();
  f.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  f.scale = canvas.scaleFactor();
  Vec2 screen = Screen::Size(canvas.world());
  // With a 1280 pixel wide screen, a left margin of 80 and scale 1, the centre is at 680: local
  // spans -600 to 600 and wholeScreen -680 to 600.
  f.wholeScreen = {-f.pivotScreen.x / f.scale, -f.pivotScreen.y / f.scale, screen.x / f.scale,
                   screen.y / f.scale};
  return f;
}

LayoutFrame LayoutFrame::Child(const RectTransform* rt) const {
  // The copy keeps wholeScreen, so a picture below a plain grouping object can still be a
  // backdrop.
  if (!rt) return *this;
  // A picture stretched over the canvas (a fade, a dimmed pause screen) covers the
  // screen to its edges; a container stretched over it keeps its controls in the safe area.
  const bool backdrop = wholeScreen.width > 0 && rt->anchorMin == Vec2{0, 0} && rt->anchorMax == Vec2{1, 1} &&
                        rt->gameObject().GetComponent<Graphic>();
  const Rect& parent = backdrop ? wholeScreen : local;
  Vec2 psize = parent.size();
  Vec2 aMin = parent.min() + Mul(psize, rt->anchorMin);
  Vec2 aMax = parent.min() + Mul(psize, rt->anchorMax);
  Vec2 size = (aMax - aMin) + rt->sizeDelta;
  // In a parent spanning -640 to 640, anchors and pivot at 1, position -20 and size 100 put the
  // pivot at 620 and the rectangle at 520 to 620.
  Vec2 pivotInParent = aMin + Mul(aMax - aMin, rt->pivot) + rt->anchoredPosition;
  LayoutFrame f;
  f.pivotScreen = pivotScreen + pivotInParent * scale;
  f.local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
  f.scale = scale;
  return f;
}

Rect LayoutFrame::ScreenRect() const {
  return {pivotScreen.x + local.x * scale, pivotScreen.y + local.y * scale, local.width * scale,
          local.height * scale};
}

}  // namespace ash
