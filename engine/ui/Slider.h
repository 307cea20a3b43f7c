#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"

namespace ash {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// A value in minValue..maxValue set by pressing or dragging along its track. The
// track is the handle's parent rectangle (else the fill's parent, else the slider's
// own); the handle's anchors (and the fill's maximum anchor) follow the value along
// the direction. Every change through a pointer or SetValue runs onValueChanged with
// the new value. Write value through SetValue: a direct write is only clamped (and
// rounded) at the slider's next frame step, without an event.
class Slider : public Selectable {
 public:
  static void Describe(ash::TypeBuilder<Slider>& t);
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values rounded to integers
  float value = 0;
  WidgetEvent<float> onValueChanged;

  // Clamps to the range (and rounds with wholeNumbers); notifies when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void Start() override;
  void Update() override;

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vec2 screenPoint);
  void UpdateVisuals();
};

}  // namespace ash
