#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace ash {
class AudioSource;
}

// Sounds of the house at random intervals (creaks, distant knocks): each time, the
// object moves to one of the spots (or, with nearMax set, to a random place round the
// listener, so that the boards creak wherever the player stands, through a wall or
// not), and its audio source plays a clip drawn from the list at a random volume and
// pitch. Intervals, places and clips come from the audio's own random source, seeded
// with the run.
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
  float pitchSpread = 0.08f;       // each sound plays at a pitch within 1 ± this
  float nearMin = 0, nearMax = 0;  // metres from the listener, sideways; 0: from the spots
  float nearRise = 0;              // and up to this many metres above or below its ear
  float firstDelay = 0;            // seconds: the first sound comes within its second half; 0: one interval

 private:
  void Schedule();
  void PlaceNearListener(ash::Random& rng);
  ash::AudioSource* source_ = nullptr;
  float wait_ = 0;
};
