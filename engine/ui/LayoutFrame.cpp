#include "engine/ui/LayoutFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace ash {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

LayoutFrame LayoutFrame::OfCanvas(const Canvas& canvas) {
  LayoutFrame f;
  Vec2 size = canvas.size();
  f.pivotScreen = Screen::Size(canvas.world()) * 0.5f;
  f.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  f.scale = canvas.scaleFactor();
  return f;
}

LayoutFrame LayoutFrame::Child(const RectTransform* rt) const {
  if (!rt) return *this;
  Vec2 psize = local.size();
  Vec2 aMin = local.min() + Mul(psize, rt->anchorMin);
  Vec2 aMax = local.min() + Mul(psize, rt->anchorMax);
  Vec2 size = (aMax - aMin) + rt->sizeDelta;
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
