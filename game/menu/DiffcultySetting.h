#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Toggle;
}

// The difficulty toggles: show the stored level (default 2) on creation and store the
// level of the toggles after every change, saving at once.
class DiffcultySetting : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<DiffcultySetting>& t);
  // Writes "Difficulty" from the toggles in order 1..4 (the last on wins, none writes
  // nothing), then saves.
  void OnToggleChanged();

  void Start() override;

  // Fields, in declaration order.
  ash::Ref<ash::Toggle> toggleQuality1;
  ash::Ref<ash::Toggle> toggleQuality2;
  ash::Ref<ash::Toggle> toggleQuality3;
  ash::Ref<ash::Toggle> toggleQuality4;
};
