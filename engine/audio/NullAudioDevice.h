#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace ash {

class AudioMixer;

// No sound card: mixes on the main thread as much sound as time has passed and keeps
// the peak levels of the last mix for tests.
class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}
  bool isNull() const override { return true; }
  int sampleRate() const override;
  void SetPaused(bool paused) override { paused_ = paused; }
  void Advance(double seconds) override;

  uint64_t framesMixed() const { return framesMixed_; }
  float peakLeft() const { return peakLeft_; }
  float peakRight() const { return peakRight_; }

 private:
  AudioMixer& mixer_;
  bool paused_ = false;
  double seconds_ = 0;
  uint64_t framesMixed_ = 0;
  float peakLeft_ = 0, peakRight_ = 0;
  std::vector<float> buffer_;
};

}  // namespace ash
