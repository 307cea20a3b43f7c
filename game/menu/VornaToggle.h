#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Toggle;
}

// The menu's toggle of whether the old woman takes part ("Vorna"): shows the stored value on creation, writes
// it back as 0 or 1, and writes and saves every change. Twin of ExtraOptionsToggles.
class VornaToggle : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<VornaToggle>& t);
  // Writes "Vorna" = 1 if DarkerOn, else 0, and saves.
  void ToggleDarker(bool DarkerOn);

  void Start() override;

  // Fields, in declaration order.
  ash::Ref<ash::Toggle> Darker;
};
