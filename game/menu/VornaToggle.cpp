#include "game/menu/VornaToggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "game/menu/OptionSwitch.h"

using namespace ash;

namespace {
constexpr OptionSwitchTwin kTwin{"Vorna"};
}  // namespace

void VornaToggle::Describe(ash::TypeBuilder<VornaToggle>& t) {
  t.Field("Darker", &VornaToggle::Darker);
  t.Operation("ToggleDarker", &VornaToggle::ToggleDarker);
}

void VornaToggle::Start() {
  StartOptionSwitch(kTwin, *this, Darker, [this](bool on) { ToggleDarker(on); });
}

void VornaToggle::ToggleDarker(bool DarkerOn) { StoreOptionSwitch(kTwin, world(), DarkerOn); }
