#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"

namespace ash {

// Runs onClick when a pointer goes down and up on it while it is interactable.
class Button : public Selectable {
 public:
  static void Describe(ash::TypeBuilder<Button>& t);
  WidgetEvent<> onClick;

  void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace ash
