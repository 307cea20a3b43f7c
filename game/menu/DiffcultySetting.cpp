/*
 * Links four toggles to the stored "Difficulty" through the shared level helpers. Start shows the
 * level, stores it once and only then listens for changes.
 */
#include "game/menu/DiffcultySetting.h"

#include <array>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Toggle.h"
#include "game/menu/LevelToggles.h"

using namespace ash;

void DiffcultySetting::Describe(ash::TypeBuilder<DiffcultySetting>& t) {
  t.Field("toggleQuality1", &DiffcultySetting::toggleQuality1);
  t.Field("toggleQuality2", &DiffcultySetting::toggleQuality2);
  t.Field("toggleQuality3", &DiffcultySetting::toggleQuality3);
  t.Field("toggleQuality4", &DiffcultySetting::toggleQuality4);
  t.Operation("OnToggleChanged", &DiffcultySetting::OnToggleChanged);
}

void DiffcultySetting::Start() {
  const std::array toggles{&toggleQuality1, &toggleQuality2, &toggleQuality3, &toggleQuality4};
  // The menu proposes level 2 when nothing is stored; the house falls back to 1.
  ShowStoredLevel(toggles, world().prefs().GetInt("Difficulty", 2));
  // Stores what is now shown: with no key, level 2 is proposed and written, so the house then
  // reads 2 instead of its own fallback.
  OnToggleChanged();
  // Added last, so setting the toggles above does not save through these listeners.
  FollowLevelToggles(*this, toggles, [this] { OnToggleChanged(); });
}

void DiffcultySetting::OnToggleChanged() {
  const std::array toggles{&toggleQuality1, &toggleQuality2, &toggleQuality3, &toggleQuality4};
  StoreLevelToggles(world(), "Difficulty", toggles);
}
