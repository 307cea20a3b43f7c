#pragma once

namespace ash {

// A sound card that pulls the mix on its own thread. SDL's is one implementation; a
// phone's would be another. Headless runs have none.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Paused, every sound holds where it is; the sound fades out over a few milliseconds
  // first and back in on resuming, so neither clicks.
  virtual void SetPaused(bool paused) = 0;
  // The player wears headphones (head-related rendering then places sounds best).
  virtual bool headphones() const = 0;
};

}  // namespace ash
