#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Toggle;
}

// The nightmare toggle: on creation shows the stored "Nightmare" (an absent key is
// written as 0, unsaved); every change is written and saved.
class NightmareToggle : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<NightmareToggle>& t);
  // Writes "Nightmare" = 1 if change is on, else 0, and saves.
  void ToggleValueChanged(ash::Ref<ash::Toggle> change);

  void Start() override;

  // Fields, in declaration order.
  ash::Ref<ash::Toggle> nightmareToggle;
};
