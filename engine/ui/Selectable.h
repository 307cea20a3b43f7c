#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/PointerEvent.h"

namespace ash {

// Base of the widgets a player operates (buttons, toggles, sliders). A widget that is
// not interactable, or not active and enabled, ignores presses, drags and clicks.
class Selectable : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Selectable>& t);
  bool interactable = true;

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

  // A pointer went down and up on this widget (the event system decides).
  virtual void OnPointerClick(const PointerEvent& e) { (void)e; }
};

}  // namespace ash
