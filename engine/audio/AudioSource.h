#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/UnitFloat.h"
#include "engine/core/Behaviour.h"

namespace ash {

// Plays one clip at a time. Play and Stop reach the mix in FramePhase::Audio, at the end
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
  bool spatial = false;     // placed in the house, heard from the AudioListener; read at Play
  float minDistance = 1;    // metres: full volume up to here
  float maxDistance = 25;   // metres: silent from here; linear in between
  float pitch = 1;          // playback rate, 1 as recorded [Limit: 0.1..4]; may change while playing
  float mixGain = 1;        // the scene's fixed level of this source in the mix, 0..1, under `volume`
  // Rings in the listener's room although not spatial (footsteps); spatial sources always do.
  bool reverb = false;
  // While it sounds, every `ducked` source is lowered to this share of its level (0..1;
  // 1: no ducking), so a voice that must be understood (the spoken code) stands out.
  float duck = 1;
  bool ducked = false;  // lowered while a ducking source sounds (the music)
  // Its pitch follows the game's time scale, gliding (half speed sounds an octave
  // down); time standing still (pause, the code panel) leaves it where it was.
  bool slows = false;

  // Starts the clip from its start; a sound already playing is stopped first. Without
  // a clip, or while inactive or disabled, logs a warning and plays nothing.
  void Play();
  void Stop();
  // True from Play until Stop, until a non-looping clip runs out, or until the source
  // is disabled or its object deactivated (which stop it).
  bool isPlaying() const { return voice_ != 0; }
  // The clip that is sounding now (may differ from `clip` after an assignment).
  const AudioClipPtr& playingClip() const { return playingClip_; }
  // Seconds into the playing clip (0 when silent).
  double time() const { return played_; }
  // How muffled the house's walls make it, 0 (in the open) to 1, smoothed.
  float occlusion() const { return occlusion_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  uint64_t voice_ = 0;  // play id while playing
  int mixVoice_ = -1;   // its voice in the mix, when the mix runs
  bool spatialPlay_ = false;
  AudioClipPtr playingClip_;
  double played_ = 0;
  float occlusion_ = 0, occlusionTarget_ = 0;
  double nextRay_ = 0;  // unscaled time of the next occlusion test
};

}  // namespace ash
