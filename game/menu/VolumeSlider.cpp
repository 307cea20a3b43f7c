/*
 * Carries the slider's value into the preferences as it moves and defers the save to OnDestroy,
 * with unsaved_ linking the two.
 */
#include "game/menu/VolumeSlider.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Slider.h"

using namespace ash;

void VolumeSlider::Describe(ash::TypeBuilder<VolumeSlider>& t) { t.Field("slider", &VolumeSlider::slider); }

void VolumeSlider::Start() {
  slider->SetValueWithoutNotify(world().prefs().GetFloat(kKey, 1.0f));
  slider->onValueChanged.AddListener(*this, [this](float v) {
    // Keeps the stored value in range whatever the slider's own limits: 1.2 is stored as 1.
    world().prefs().SetFloat(kKey, std::clamp(v, 0.0f, 1.0f));
    unsaved_ = true;
  });
}

void VolumeSlider::OnDestroy() {
  if (unsaved_) world().prefs().Save();
}
