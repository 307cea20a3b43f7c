#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioRecorder.h"
#include "engine/core/System.h"

namespace ash {

class AudioClip;
class AudioDevice;
class AudioListener;
class AudioMixer;
class AudioSource;

// Owns the mixer and the output device. With World options headless, or when no audio
// device opens, the null device runs: it mixes on the main thread in FramePhase::Audio
// exactly as much sound as the frame's unscaled time, and records what each source
// started and stopped. Otherwise the SDL device thread pulls the mix.
class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  void Step(FramePhase phase, World& world) override;

  // Holds every sound where it is (the window lost focus); Resume goes on from there.
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

  bool usingNullDevice() const;
  // Output rate of the mix in Hz.
  int sampleRate() const;
  // Events seen while the null device runs; empty with a real device.
  AudioRecorder& recorder() { return recorder_; }
  // Sounds that the mixer is playing, as last reported.
  size_t activeVoices() const;
  // Largest absolute sample of each output channel in the last null-device mix.
  float lastPeakLeft() const;
  float lastPeakRight() const;

  // Engine: called by sources and listeners.
  void StartVoice(AudioSource& s);
  void StopVoice(AudioSource& s, bool record = true);
  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  void Add(AudioListener& l);
  void Remove(AudioListener& l);

 private:
  struct Gains {
    float left = 1, right = 1;
  };
  Gains GainsFor(const AudioSource& s) const;
  void UpdateSources();
  void CollectFinished();
  void Record(AudioEvent::Kind kind, const AudioSource& s, const AudioClip* clip);

  World& world_;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  AudioRecorder recorder_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  uint64_t nextVoice_ = 1;
  bool paused_ = false;
  bool recording_ = false;
};

}  // namespace ash
