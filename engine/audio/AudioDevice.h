#pragma once

namespace ash {

// A sound card that pulls the mix on its own thread. SDL's is one implementation; a
// phone's would be another. Headless runs have none.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Paused, the card pulls nothing: every sound holds where it is.
  virtual void SetPaused(bool paused) = 0;
  // The player wears headphones (head-related rendering then places sounds best).
  virtual bool headphones() const = 0;
};

}  // namespace ash
