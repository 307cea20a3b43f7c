#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Result.h"

namespace ash {

class AlMixer;

// The default SDL2 output; SDL's audio thread renders the mix in its callback.
class SdlAudioDevice : public AudioDevice {
 public:
  // Opens the default output at the mixer's rate, stereo float; fails when there is
  // no usable device.
  static Result<std::unique_ptr<SdlAudioDevice>> Open(AlMixer& mixer);
  ~SdlAudioDevice() override;
  void SetPaused(bool paused) override;
  bool headphones() const override { return headphones_; }

 private:
  SdlAudioDevice(AlMixer& mixer, uint32_t device) : mixer_(mixer), device_(device) {}
  static void Callback(void* self, uint8_t* stream, int bytes);
  AlMixer& mixer_;
  uint32_t device_;
  bool headphones_ = false;
};

}  // namespace ash
