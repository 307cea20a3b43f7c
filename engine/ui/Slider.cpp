/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * positions become a 0..1 fraction in SetFromPointer, then a value in SetNormalizedValue, and like
 * other changes end in Set, which clamps, redraws and may notify. Start and Update pass the field
 * through Set silently, so a value written directly is corrected without running onValueChanged.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiFieldTraits.h"

namespace ash {

void Slider::Describe(ash::TypeBuilder<Slider>& t) {
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("direction", &Slider::direction);
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("value", &Slider::value);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Operation("SetValue", &Slider::SetValue);
}

float Slider::Clamped(float v) const {
  // The limits may be given in either order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Positive infinity becomes the upper limit; NaN and negative infinity become the lower.
  if (!std::isfinite(v)) v = std::isinf(v) && v > 0 ? hi : lo;
  v = std::clamp(v, lo, hi);
  // Rounding could leave the range, so the result is clamped to the whole numbers inside it: 0.5
  // to 3.4 allows 1 to 3. The inner max keeps the upper bound from falling below the lower one,
  // which std::clamp requires.
  if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::max(std::ceil(lo), std::floor(hi)));
  return v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  float nv = Clamped(v);
  bool changed = nv != value;
  value = nv;
  // Runs even when the value is unchanged, because the range or direction may have changed. The
  // event comes last, so listeners find value and visuals up to date.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero when the range is empty. A reversed range works below: from 10 to 0,
  // value 7.5 gives -2.5 / -10 = 0.25.
  if (std::abs(maxValue - minValue) < 1e-6f) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Start() { Set(value, false); }

// Catches values written directly into the field.
void Slider::Update() { Set(value, false); }

namespace {
RectTransform* ParentRect(const RectTransform* rt) {
  if (!rt) return nullptr;
  Transform* p = rt->gameObject().transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}
bool Horizontal(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

void Slider::SetFromPointer(Vec2 screenPoint) {
  // The handle's anchors are fractions of its parent's rectangle, so measuring the pointer in that
  // same rectangle makes the handle follow the finger. The fill's parent and the slider's own
  // rectangle are fallbacks.
  RectTransform* track = ParentRect(handleRect.Get());
  if (!track) track = ParentRect(fillRect.Get());
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Vec2 local;
  if (!track->ScreenPointToLocal(screenPoint, &local)) return;
  Rect r = track->rect();
  bool horizontal = Horizontal(direction);
  float extent = horizontal ? r.width : r.height;
  if (!(extent > 0)) return;
  // Local points count from the pivot, hence the subtraction. On a track 200 wide with a centred
  // pivot r.x is -100, so local x 50 gives 150 / 200 = 0.75, or 0.25 for RightToLeft.
  float t = horizontal ? (local.x - r.x) / extent : (local.y - r.y) / extent;
  t = std::clamp(t, 0.0f, 1.0f);
  SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool horizontal = Horizontal(direction), reversed = Reversed(direction);
  // Picks the component along the slide; the anchors across it keep what the scene set.
  auto axis = [horizontal](Vec2& v) -> float& { return horizontal ? v.x : v.y; };
  if (RectTransform* fill = fillRect.Get()) {
    // At t 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, with the handle at 0.25 or
    // 0.75.
    axis(fill->anchorMin) = reversed ? 1 - t : 0;
    axis(fill->anchorMax) = reversed ? 1 : t;
  }
  if (RectTransform* handle = handleRect.Get()) {
    axis(handle->anchorMin) = reversed ? 1 - t : t;
    axis(handle->anchorMax) = reversed ? 1 - t : t;
  }
}

}  // namespace ash
