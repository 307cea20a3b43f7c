/*
 * Binds one toggle to the "Vorna" preference through the shared option switch helpers. Start and
 * ToggleDarker pass the same kVornaTwin, so showing and storing concern the same option.
 */
#include "game/menu/VornaToggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "game/menu/OptionSwitch.h"

using namespace ash;

namespace {
constexpr OptionSwitchTwin kVornaTwin{"Vorna"};
}  // namespace

void VornaToggle::Describe(ash::TypeBuilder<VornaToggle>& t) {
  t.Field("Darker", &VornaToggle::Darker);
  t.Operation("ToggleDarker", &VornaToggle::ToggleDarker);
}

void VornaToggle::Start() {
  StartOptionSwitch(kVornaTwin, *this, Darker, [this](bool on) { ToggleDarker(on); });
}

void VornaToggle::ToggleDarker(bool DarkerOn) { StoreOptionSwitch(kVornaTwin, world(), DarkerOn); }
