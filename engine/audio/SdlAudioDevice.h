#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace ash {

class AudioMixer;

// The default SDL2 output; the mixer runs in SDL's audio callback thread.
class SdlAudioDevice : public AudioDevice {
 public:
  // Opens the default output at 48 kHz stereo float; null with error set when there is
  // no usable device.
  static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, std::string* error);
  ~SdlAudioDevice() override;
  bool isNull() const override { return false; }
  int sampleRate() const override;
  void SetPaused(bool paused) override;
  void Advance(double) override {}

 private:
  SdlAudioDevice(AudioMixer& mixer, uint32_t device) : mixer_(mixer), device_(device) {}
  static void Callback(void* self, uint8_t* stream, int bytes);
  AudioMixer& mixer_;
  uint32_t device_;
};

}  // namespace ash
