#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/UnitFloat.h"
#include "engine/core/Behaviour.h"

namespace ash {

// Plays one clip at a time. Play and Stop reach the mixer in FramePhase::Audio, at the end
// of the frame, so a Play and a Stop in the same frame are never heard.
//
// Assigning `clip` does not touch a sound that is playing: it plays on to its end
// (or its Stop), and the next Play starts the new clip. So a footstep that was chosen
// ahead (set now, Play later) never cuts the step still sounding.
class AudioSource : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<AudioSource>& t);
  AudioClipPtr clip;
  bool playOnAwake = true;  // Play whenever the source becomes active and enabled
  bool loop = false;        // may change while playing
  UnitFloat volume{1};      // kept within 0..1 on every write
  bool spatial = false;     // attenuate and pan from the AudioListener
  float minDistance = 1;    // metres: full volume up to here
  float maxDistance = 25;   // metres: silent from here; linear in between

  // Starts the clip from its start; a sound already playing is stopped first. Without
  // a clip, or while inactive or disabled, logs a warning and plays nothing.
  void Play();
  void Stop();
  // True from Play until Stop, until a non-looping clip runs out, or until the source
  // is disabled or its object deactivated (which stop it).
  bool isPlaying() const { return voice_ != 0; }
  // The clip that is sounding now (may differ from `clip` after an assignment).
  const AudioClipPtr& playingClip() const { return playingClip_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  uint64_t voice_ = 0;  // mixer voice id while playing
  AudioClipPtr playingClip_;
  float sentLeft_ = -1, sentRight_ = -1;  // last gains handed to the mixer
  bool sentLoop_ = false;
};

}  // namespace ash
