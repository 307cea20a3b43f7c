#pragma once

namespace ash {

// Where the mix goes. A backend (SDL, null, a phone's) is one implementation of this.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool isNull() const = 0;
  virtual int sampleRate() const = 0;
  virtual void SetPaused(bool paused) = 0;
  // Once per frame on the main thread with the frame's unscaled seconds; devices with
  // their own thread ignore it.
  virtual void Advance(double seconds) = 0;
};

}  // namespace ash
