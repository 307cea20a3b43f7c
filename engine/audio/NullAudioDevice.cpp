#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace ash {

int NullAudioDevice::sampleRate() const { return mixer_.sampleRate(); }

// Mixes up to the frame count that the total elapsed time calls for, so rounding never
// accumulates over a long run.
void NullAudioDevice::Advance(double seconds) {
  if (paused_ || !(seconds > 0)) return;
  seconds_ += seconds;
  const uint64_t due = uint64_t(std::llround(seconds_ * mixer_.sampleRate()));
  peakLeft_ = peakRight_ = 0;
  if (due <= framesMixed_) return;
  const size_t frames = size_t(due - framesMixed_);
  buffer_.resize(2 * frames);
  mixer_.Mix(buffer_.data(), frames);
  for (size_t f = 0; f < frames; ++f) {
    peakLeft_ = std::max(peakLeft_, std::fabs(buffer_[2 * f]));
    peakRight_ = std::max(peakRight_, std::fabs(buffer_[2 * f + 1]));
  }
  framesMixed_ = due;
}

}  // namespace ash
