#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace ash {

ASH_COMPONENT(RectTransform, ash::Component) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Where an object's rectangle lies: its pivot on screen, the rectangle around the
// pivot in canvas units, and pixels per canvas unit.
struct Frame {
  Vec2 pivotScreen;
  Rect local;
  float scale = 1;
};

// Layout is recomputed from the fields on every query: widget trees are a few levels
// deep, and nothing has to be kept in step when fields or the screen change.
bool FrameOf(const GameObject& obj, Frame* out) {
  if (Canvas* canvas = obj.GetComponent<Canvas>()) {
    Vec2 size = canvas->size();
    out->pivotScreen = Screen::Size(obj.world()) * 0.5f;
    out->local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    out->scale = canvas->scaleFactor();
    return true;
  }
  Transform* parent = obj.transform().parent();
  if (!parent) return false;
  Frame pf;
  if (!FrameOf(parent->gameObject(), &pf)) return false;
  const RectTransform* rt = obj.GetComponent<RectTransform>();
  if (!rt) {
    *out = pf;
    return true;
  }
  Vec2 psize = pf.local.size();
  Vec2 aMin = pf.local.min() + Mul(psize, rt->anchorMin);
  Vec2 aMax = pf.local.min() + Mul(psize, rt->anchorMax);
  Vec2 size = (aMax - aMin) + rt->sizeDelta;
  Vec2 pivotInParent = aMin + Mul(aMax - aMin, rt->pivot) + rt->anchoredPosition;
  out->pivotScreen = pf.pivotScreen + pivotInParent * pf.scale;
  out->local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
  out->scale = pf.scale;
  return true;
}

// The frame of this rectangle itself (the canvas object's own RectTransform is ignored).
bool OwnFrame(const RectTransform& rt, Frame* out) { return FrameOf(rt.gameObject(), out); }
}  // namespace

Rect RectTransform::rect() const {
  Frame f;
  if (OwnFrame(*this, &f)) return f.local;
  // Not on a canvas: the anchors have no parent area to span.
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Rect RectTransform::ScreenRect() const {
  Frame f;
  if (!OwnFrame(*this, &f)) return {};
  return {f.pivotScreen.x + f.local.x * f.scale, f.pivotScreen.y + f.local.y * f.scale, f.local.width * f.scale,
          f.local.height * f.scale};
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2* local, const Camera*) const {
  Frame f;
  if (!OwnFrame(*this, &f) || !(f.scale > 0)) return false;
  if (local) *local = (screenPoint - f.pivotScreen) / f.scale;
  return true;
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
  Frame f;
  if (!OwnFrame(*this, &f)) return local;
  return f.pivotScreen + local * f.scale;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  Vec2 local;
  return ScreenPointToLocal(screenPoint, &local) && rect().Contains(local);
}

Canvas* RectTransform::canvas() const { return Canvas::Of(gameObject()); }

}  // namespace ash
