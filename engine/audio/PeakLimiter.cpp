#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace ash {

// Each frame asks for the gain that brings it to the ceiling (1 when it is under). The
// smallest gain asked for by the frames in the look-ahead, released slowly, goes
// through two moving averages whose spans add up to the look-ahead plus two frames: so
// the gain on the frame leaving the delay line averages only values that were already
// down to what that frame asked for (it never overshoots), and the way down is an
// S-curve across the look-ahead, without the step that would distort a blow's front.
PeakLimiter::PeakLimiter(float ceiling, int lookahead, float releaseFrames)
    : ceiling_(ceiling),
      lookahead_(std::max(2, lookahead)),
      release_(releaseFrames > 0 ? std::exp(-1.0 / double(releaseFrames)) : 0.0),
      delay_(2 * size_t(lookahead_), 0.0f),
      needs_(size_t(lookahead_) + 1) {
  const size_t first = size_t(lookahead_ + 2) / 2, second = size_t(lookahead_ + 2) - first;
  attack1_.ring.assign(first, 1.0f);
  attack1_.sum = double(first);
  attack2_.ring.assign(second, 1.0f);
  attack2_.sum = double(second);
}

float PeakLimiter::Box::Push(float v) {
  sum += double(v) - double(ring[at]);
  ring[at] = v;
  if (++at == ring.size()) {  // summed afresh once a round, so rounding never builds up
    at = 0;
    sum = 0;
    for (float x : ring) sum += double(x);
  }
  return float(sum / double(ring.size()));
}

void PeakLimiter::Process(float* stereo, size_t frames) {
  const size_t cap = needs_.size();
  const uint64_t window = uint64_t(lookahead_);
  for (size_t f = 0; f < frames; ++f) {
    float l = stereo[2 * f], r = stereo[2 * f + 1];
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    const float peak = std::max(std::fabs(l), std::fabs(r));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    // The queue keeps, oldest first, the frames of the look-ahead whose need no later
    // frame undercuts.
    auto slot = [&](size_t i) { return i < cap ? i : i - cap; };  // i < 2 * cap
    if (needsCount_ > 0 && needs_[needsHead_].frame + window < frame_) {
      needsHead_ = slot(needsHead_ + 1);
      --needsCount_;
    }
    while (needsCount_ > 0 && needs_[slot(needsHead_ + needsCount_ - 1)].gain >= need) --needsCount_;
    needs_[slot(needsHead_ + needsCount_)] = {frame_, need};
    ++needsCount_;
    held_ = std::min(double(needs_[needsHead_].gain), 1 - (1 - held_) * release_);
    const float g = attack2_.Push(attack1_.Push(float(held_)));

    float* late = &delay_[2 * delayAt_];
    // Rounding in the averages could leave a hair over the ceiling; never more.
    stereo[2 * f] = std::clamp(late[0] * g, -ceiling_, ceiling_);
    stereo[2 * f + 1] = std::clamp(late[1] * g, -ceiling_, ceiling_);
    late[0] = l;
    late[1] = r;
    delayAt_ = delayAt_ + 1 == size_t(lookahead_) ? 0 : delayAt_ + 1;
    gain_ = g;
    ++frame_;
  }
}

}  // namespace ash
