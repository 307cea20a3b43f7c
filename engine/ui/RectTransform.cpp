#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutFrame.h"
#include "engine/ui/WidgetKind.h"

namespace ash {

void RectTransform::Describe(ash::TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
// Layout is recomputed from the fields on every query: widget trees are a few levels
// deep, and nothing has to be kept in step when fields or the screen change.
bool FrameOf(const GameObject& obj, LayoutFrame* out) {
  const RectTransform* rt = nullptr;
  for (auto& c : obj.Components()) {
    unsigned kind = WidgetKindOf(*c);
    if (kind & kWidgetCanvas) {
      *out = LayoutFrame::OfCanvas(*static_cast<const Canvas*>(c.get()));
      return true;
    }
    if ((kind & kWidgetRectTransform) && !rt) rt = static_cast<const RectTransform*>(c.get());
  }
  Transform* parent = obj.transform().parent();
  if (!parent) return false;
  LayoutFrame pf;
  if (!FrameOf(parent->gameObject(), &pf)) return false;
  *out = pf.Child(rt);
  return true;
}

// The frame of this rectangle itself (the canvas object's own RectTransform is ignored).
bool OwnFrame(const RectTransform& rt, LayoutFrame* out) { return FrameOf(rt.gameObject(), out); }
}  // namespace

Rect RectTransform::rect() const {
  LayoutFrame f;
  if (OwnFrame(*this, &f)) return f.local;
  // Not on a canvas: the anchors have no parent area to span.
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Rect RectTransform::ScreenRect() const {
  LayoutFrame f;
  if (!OwnFrame(*this, &f)) return {};
  return f.ScreenRect();
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2* local, const Camera*) const {
  LayoutFrame f;
  if (!OwnFrame(*this, &f) || !(f.scale > 0)) return false;
  if (local) *local = f.ToLocal(screenPoint);
  return true;
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
  LayoutFrame f;
  if (!OwnFrame(*this, &f)) return local;
  return f.pivotScreen + local * f.scale;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  LayoutFrame f;
  return OwnFrame(*this, &f) && f.Contains(screenPoint);
}

Canvas* RectTransform::canvas() const { return Canvas::Of(gameObject()); }

}  // namespace ash
