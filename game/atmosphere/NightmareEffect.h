#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/PostProcessProfile.h"

namespace ash {
class PostProcessVolume;
}

// Nightmare episodes: at random intervals the game runs at half speed while contrast,
// vignette and depth of field ramp up; the next interval puts the screen back.
class NightmareEffect : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<NightmareEffect>& t);
  // Scheduler, started on creation when "Nightmare" is 1: waits 5..69 s, then starts an
  // episode or resets the screen, alternately.
  ash::Sequence ActivateNightmareEffect();
  // One episode: time scale 0.5, a ramp of about 1 scaled second toward random targets,
  // a hold of 2..7 s, then time scale 1. The screen stays ramped until the next reset.
  ash::Sequence ApplyNightmareEffect();
  // Time scale 1 and the four screen values at rest.
  void ResetEffects();

  void Start() override;

  // Fields, in declaration order. The three settings point into the volume's profile.
  ash::Ref<ash::PostProcessVolume> postProcessVolume;
  ash::ColorGrading* colorGrading = nullptr;
  ash::Vignette* vignette = nullptr;
  ash::DepthOfField* depthOfField = nullptr;
  float originalContrast = 0;           // rest contrast; 0, not the profile's
  float originalVignetteIntensity = 0;  // rest intensity; 0, not the profile's
  float originalFocusDistance = 0;      // metres, the profile's at creation
  float originalAperture = 0;           // f-number, the profile's at creation
  bool isNightmareActive = false;

 private:
  void SetTimeScaleUnlessPaused(float scale);
  ash::PostProcessProfilePtr profile_;  // keeps the settings above alive
};
