/*
 * Holds the start and store steps that the menu's on/off options share.
 */
#include "game/menu/OptionSwitch.h"

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Toggle.h"

using namespace ash;

void StartOptionSwitch(const OptionSwitchTwin& twin, Component& owner, Ref<Toggle>& toggle,
                       std::function<void(bool)> handler) {
  // A stored 5 shows as off, and the handler can then write it back as 0.
  const bool on = owner.world().prefs().GetInt(twin.key, 1) == 1;
  toggle->SetIsOn(on);
  // Called before the move below, which gives the handler away.
  handler(on);
  toggle->onValueChanged.AddListener(owner, std::move(handler));
}

void StoreOptionSwitch(const OptionSwitchTwin& twin, World& world, bool on) {
  world.prefs().SetInt(twin.key, on ? 1 : 0);
  world.prefs().Save();
}
