#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Toggle;
}

// The graphics quality toggles: show and apply the stored level (default 1) on
// creation and store the level of the toggles after every change. A change is stored,
// not applied: GraphicsSettings or the next creation of the menu applies it.
class QualitySettingsManager : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<QualitySettingsManager>& t);
  // Writes "Quality" from the toggles in order 1..3, then saves.
  void OnToggleChanged();

  void Start() override;

  // Fields, in declaration order.
  ash::Ref<ash::Toggle> toggleQuality1;
  ash::Ref<ash::Toggle> toggleQuality2;
  ash::Ref<ash::Toggle> toggleQuality3;
};
