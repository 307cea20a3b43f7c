/*
 * Runs two sequences side by side. Start takes the rest values and the pointers into the profile,
 * resets the screen and, in nightmare mode, starts the scheduler, which then starts an episode or
 * calls ResetEffects by turns. The scheduler does not wait for an episode to finish, so its next
 * interval runs alongside. An episode needs the pointers and rest values that Start sets.
 */
#include "game/atmosphere/NightmareEffect.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/PostProcessVolume.h"

using namespace ash;

void NightmareEffect::Describe(ash::TypeBuilder<NightmareEffect>& t) {
  t.Field("postProcessVolume", &NightmareEffect::postProcessVolume);
  t.Field("originalContrast", &NightmareEffect::originalContrast);
  t.Field("originalVignetteIntensity", &NightmareEffect::originalVignetteIntensity);
  t.Field("originalFocusDistance", &NightmareEffect::originalFocusDistance);
  t.Field("originalAperture", &NightmareEffect::originalAperture);
  t.Field("isNightmareActive", &NightmareEffect::isNightmareActive);
  t.Operation("ResetEffects", &NightmareEffect::ResetEffects);
  t.Sequence("ActivateNightmareEffect", &NightmareEffect::ActivateNightmareEffect);
  t.Sequence("ApplyNightmareEffect", &NightmareEffect::ApplyNightmareEffect);
}

void NightmareEffect::Start() {
  profile_ = postProcessVolume->profile;
  colorGrading = &profile_->colorGrading;
  vignette = &profile_->vignette;
  depthOfField = &profile_->depthOfField;
  originalContrast = 0;
  originalVignetteIntensity = 0;
  originalFocusDistance = depthOfField->focusDistance;
  originalAperture = depthOfField->aperture;
  // Has to follow the reads above, since it writes the rest values back into the profile.
  ResetEffects();
  // The default is 0, so without the key no episodes are scheduled.
  if (world().prefs().GetInt("Nightmare", 0) == 1)
    StartSequence("ActivateNightmareEffect", ActivateNightmareEffect());
}

// A time scale of 0 belongs to the pause screen or the code panel: an episode that
// begins or ends in the frame they stopped time must not start it again.
void NightmareEffect::SetTimeScaleUnlessPaused(float scale) {
  if (world().time().timeScale != 0) world().SetTimeScale(scale);
}

Sequence NightmareEffect::ActivateNightmareEffect() {
  for (;;) {
    // Even the shortest interval, 5 s, outlasts the ramp of about 1 s, but it can end during a
    // hold of up to 7 s; the screen is then reset before the episode's own last step.
    co_await Wait(float(world().random().Range(5, 70)));
    const bool wasActive = isNightmareActive;
    isNightmareActive = !isNightmareActive;
    if (wasActive)
      ResetEffects();
    else
      StartSequence("ApplyNightmareEffect", ApplyNightmareEffect());
  }
}

Sequence NightmareEffect::ApplyNightmareEffect() {
  SetTimeScaleUnlessPaused(0.5f);
  Random& random = world().random();
  // Targets are offsets from the rest values, so episodes do not build on each other. With rest
  // contrast 0 the target is 20 to 49, the upper bound being exclusive for whole numbers.
  const float contrast = originalContrast + float(random.Range(20, 50));
  const float intensity = originalVignetteIntensity + random.Range(0.1f, 0.3f);
  const float focus = originalFocusDistance + random.Range(0.5f, 2.0f);
  const float aperture = originalAperture + random.Range(0.5f, 2.0f);
  // The loop ends when t reaches 1 without a last update: the values stop just short.
  for (float t = 0; t < 1; t += DeltaTime()) {
    // Blends linearly from rest: with a contrast target of 40, t = 0.25 gives 10. While time is
    // stopped DeltaTime adds nothing, so the ramp stands still and goes on from the same t.
    const float k = std::clamp(t, 0.0f, 1.0f);
    colorGrading->contrast = originalContrast + k * (contrast - originalContrast);
    vignette->intensity = originalVignetteIntensity + k * (intensity - originalVignetteIntensity);
    depthOfField->focusDistance = originalFocusDistance + k * (focus - originalFocusDistance);
    depthOfField->aperture = originalAperture + k * (aperture - originalAperture);
    co_await NextFrame();
  }
  co_await Wait(float(random.Range(2, 8)));
  SetTimeScaleUnlessPaused(1);
}

void NightmareEffect::ResetEffects() {
  SetTimeScaleUnlessPaused(1);
  // One pointer stands for all three, as Start sets them together.
  if (!colorGrading) return;  // before creation: nothing to put back yet
  colorGrading->contrast = originalContrast;
  vignette->intensity = originalVignetteIntensity;
  depthOfField->focusDistance = originalFocusDistance;
  depthOfField->aperture = originalAperture;
}
