/*
 * Keeps three toggles and the integer preference "Quality" in step. Start shows the stored number
 * on the toggles, writes the toggles' state back through OnToggleChanged and only then hands a
 * level to the engine.
 */
#include "game/menu/QualitySettingsManager.h"

#include <array>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Toggle.h"
#include "game/menu/LevelToggles.h"

using namespace ash;

void QualitySettingsManager::Describe(ash::TypeBuilder<QualitySettingsManager>& t) {
  t.Field("toggleQuality1", &QualitySettingsManager::toggleQuality1);
  t.Field("toggleQuality2", &QualitySettingsManager::toggleQuality2);
  t.Field("toggleQuality3", &QualitySettingsManager::toggleQuality3);
  t.Operation("OnToggleChanged", &QualitySettingsManager::OnToggleChanged);
}

void QualitySettingsManager::Start() {
  const std::array toggles{&toggleQuality1, &toggleQuality2, &toggleQuality3};
  const int stored = world().prefs().GetInt("Quality", 1);
  ShowStoredLevel(toggles, stored);
  OnToggleChanged();
  // Uses the number read at the top of Start, not one read back after the toggles were stored.
  QualitySettings::SetQualityLevel(world(), stored);
  // Passed on last, so the handler plays no part in showing the stored level above.
  FollowLevelToggles(*this, toggles, [this] { OnToggleChanged(); });
}

void QualitySettingsManager::OnToggleChanged() {
  const std::array toggles{&toggleQuality1, &toggleQuality2, &toggleQuality3};
  StoreLevelToggles(world(), "Quality", toggles);
}
