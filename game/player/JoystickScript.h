#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"
#include "game/player/JoystickDirection.h"
#include "game/player/JoystickMovedEvent.h"

namespace ash {
class Image;
class RectTransform;
}  // namespace ash

// The on-screen movement stick. Layout: this widget's first child carries the base
// image, that child's first child the knob. Pressing or dragging puts the knob under
// the finger, clamped to the base's radius, and publishes the offset as a direction
// in the unit circle; releasing centres it.
class JoystickScript : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<JoystickScript>& t);
  ash::Ref<ash::Image> outerCircle;
  ash::Ref<ash::Image> innerCircle;
  ash::Ref<ash::RectTransform> outerRectTransform;
  ash::Ref<ash::RectTransform> innerRectTransform;
  float radius = 0;                                               // half the base's width, in its local units
  JoystickDirection joyStickDirection = JoystickDirection::Both;  // both axes are reported regardless
  ash::Vec3 InputDirection;  // x right, y forward, each in -1..1, length <= 1; z always 0

  // Shared by every joystick; listeners get (x, y) of the direction after each drag
  // and (0, 0) on release.
  static JoystickMovedEvent onJoyStickMoved;

  void Start() override;
  void OnPointerDown(const ash::PointerEvent& e) override;
  void OnDrag(const ash::PointerEvent& e) override;
  void OnPointerUp(const ash::PointerEvent& e) override;
  // Hidden under a held finger (death, the ending), the stick gets no lift: it lets go.
  void OnDisable() override;

  // "(0.50, -0.25, 0.00)": two decimals with a point whatever the locale.
  static std::string FormatDirection(ash::Vec3 v);
};
