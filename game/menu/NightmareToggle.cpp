/*
 * Keeps a toggle and the stored "Nightmare" value in step, creating the value when it is absent.
 */
#include "game/menu/NightmareToggle.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Toggle.h"

using namespace ash;

void NightmareToggle::Describe(ash::TypeBuilder<NightmareToggle>& t) {
  t.Field("nightmareToggle", &NightmareToggle::nightmareToggle);
}

void NightmareToggle::Start() {
  PreferenceStore& prefs = world().prefs();
  if (prefs.HasKey("Nightmare")) {
    nightmareToggle->SetIsOn(prefs.GetInt("Nightmare") == 1);
  } else {
    prefs.SetInt("Nightmare", 0);
    nightmareToggle->SetIsOn(false);
  }
  // Attached after the toggle is set, so showing the stored value does not trigger a save. The
  // handler reads the state from the toggle itself, not from the argument.
  nightmareToggle->onValueChanged.AddListener(*this, [this](bool) { ToggleValueChanged(nightmareToggle); });
}

void NightmareToggle::ToggleValueChanged(Ref<Toggle> change) {
  world().prefs().SetInt("Nightmare", change->isOn ? 1 : 0);
  world().prefs().Save();
}
