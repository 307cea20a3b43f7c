#pragma once
#include <functional>

#include "engine/core/Ref.h"

namespace ash {
class Component;
class Toggle;
class World;
}  // namespace ash

// The steps of the menu's on/off twins (VornaToggle, ExtraOptionsToggles), which differ
// only in the table below.
struct OptionSwitchTwin {
  const char* key;  // the integer preference the toggle shows and writes
};

// Creation: the toggle shows the stored value (default 1) as on exactly when it is 1;
// the twin's own handler then runs once with that state (normalising the stored value
// to 0 or 1) and follows every change of the toggle.
void StartOptionSwitch(const OptionSwitchTwin& twin, ash::Component& owner, ash::Ref<ash::Toggle>& toggle,
                       std::function<void(bool)> handler);
// Writes key = 1 or 0 and saves.
void StoreOptionSwitch(const OptionSwitchTwin& twin, ash::World& world, bool on);
