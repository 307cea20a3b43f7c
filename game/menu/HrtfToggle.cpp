/*
 * Shows the headphone option and records the player's choice, leaving the save to OnDestroy.
 */
#include "game/menu/HrtfToggle.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Toggle.h"

using namespace ash;

void HrtfToggle::Describe(ash::TypeBuilder<HrtfToggle>& t) { t.Field("toggle", &HrtfToggle::toggle); }

void HrtfToggle::Start() {
  const int pref = world().prefs().GetInt(AudioSystem::kHrtfKey, 0);
  const AudioSystem* audio = world().GetSystem<AudioSystem>();
  // 1 shows on and 2 shows off; any other value follows the audio system, or shows off without
  // one.
  toggle->SetIsOnWithoutNotify(pref == 1 || (pref != 2 && audio && audio->hrtf()));
  toggle->onValueChanged.AddListener(*this, [this](bool on) {
    // Off is stored as 2, because 0 means no choice was made.
    world().prefs().SetInt(AudioSystem::kHrtfKey, on ? 1 : 2);
    unsaved_ = true;
  });
}

void HrtfToggle::OnDestroy() {
  if (unsaved_) world().prefs().Save();
}
