#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class AudioSource;
}

// Sounds of the house at random intervals (creaks, distant knocks): each time, the
// object moves to one of the spots, and its audio source plays a clip drawn from the
// list at a random volume and pitch. Intervals, spots and clips come from the audio's
// own random source, seeded with the run.
class AmbientSounds : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<AmbientSounds>& t);
  void Start() override;
  void Update() override;

  std::vector<ash::AudioClipPtr> clips;
  std::vector<ash::Ref<ash::GameObject>> spots;  // where a sound may come from; empty: where the object is
  float minInterval = 6;                         // seconds between two sounds, at least
  float maxInterval = 20;                        // and at most
  float minVolume = 0.4f, maxVolume = 0.8f;
  float pitchSpread = 0.08f;  // each sound plays at a pitch within 1 ± this

 private:
  void Schedule();
  ash::AudioSource* source_ = nullptr;
  float wait_ = 0;
};
