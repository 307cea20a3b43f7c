#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace ash {
class AudioSource;
}

// A voice that never loops audibly: while its object is active, the audio source on
// it plays one take after another, each drawn at random (never the same twice running)
// at a slightly different pitch, with a short random pause between them.
class SoundTakes : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<SoundTakes>& t);
  void Start() override;
  void Update() override;

  std::vector<ash::AudioClipPtr> takes;
  float pitchSpread = 0.06f;  // each take plays at a pitch within 1 ± this
  float pauseMin = 0.05f;     // seconds of silence after a take, at least
  float pauseMax = 0.6f;      // and at most

 private:
  ash::AudioSource* source_ = nullptr;
  int last_ = -1;
  float wait_ = 0;
  bool wasPlaying_ = false;
};
