/*
 * Reads the stored quality each frame, so a change made in the menu applies without any
 * notification.
 */
#include "game/menu/GraphicsSettings.h"

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/QualitySettings.h"

using namespace ash;

void GraphicsSettings::Update() {
  QualitySettings::SetQualityLevel(world(), world().prefs().GetInt("Quality"));
}
