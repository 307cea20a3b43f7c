/*
 * Runs the "Darker" option through the shared on/off switch steps. Start passes ToggleDarker as
 * the handler, so it runs once with the stored state and again on every change.
 */
#include "game/menu/ExtraOptionsToggles.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "game/menu/OptionSwitch.h"

using namespace ash;

namespace {
// Shared by Start and ToggleDarker, so both use the same key.
constexpr OptionSwitchTwin kDarkerTwin{"Darker"};
}  // namespace

void ExtraOptionsToggles::Describe(ash::TypeBuilder<ExtraOptionsToggles>& t) {
  t.Field("Darker", &ExtraOptionsToggles::Darker);
  t.Operation("ToggleDarker", &ExtraOptionsToggles::ToggleDarker);
}

void ExtraOptionsToggles::Start() {
  StartOptionSwitch(kDarkerTwin, *this, Darker, [this](bool on) { ToggleDarker(on); });
}

void ExtraOptionsToggles::ToggleDarker(bool DarkerOn) { StoreOptionSwitch(kDarkerTwin, world(), DarkerOn); }
