#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ash {

// A look-ahead peak limiter for interleaved stereo. What comes out is what went in
// lookahead frames earlier, times a gain that is already down to what its loudest
// sample needs when that sample leaves: no sample passes the ceiling, and the gain
// glides (down over the look-ahead, back up over the release) instead of stepping.
// Deterministic: the same input gives the same bytes.
class PeakLimiter {
 public:
  // ceiling: peak let out, 0..1; lookahead: frames of delay [Limit: >= 2];
  // releaseFrames: time constant of the way back to full gain, in frames.
  PeakLimiter(float ceiling, int lookahead, float releaseFrames);

  // Limits frames stereo frames (2 * frames floats) in place; a sample that is not a
  // finite number comes out as 0.
  void Process(float* stereo, size_t frames);

  int latency() const { return lookahead_; }  // frames
  float gain() const { return gain_; }        // applied to the last frame out
  float ceiling() const { return ceiling_; }

 private:
  // A moving average over a ring of the last n values.
  struct Box {
    std::vector<float> ring;
    size_t at = 0;
    double sum = 0;
    float Push(float v);
  };

  float ceiling_;
  int lookahead_;
  float release_;             // per frame
  std::vector<float> delay_;  // lookahead stereo frames
  size_t delayAt_ = 0;
  // Minimum of the gains the last lookahead + 1 frames need: a queue of rising values.
  struct Need {
    uint64_t frame;
    float gain;
  };
  std::vector<Need> needs_;
  size_t needsHead_ = 0, needsCount_ = 0;
  uint64_t frame_ = 0;
  double held_ = 1;  // the minimum, released slowly (in double: in float it stalls short of 1)
  Box attack1_, attack2_;
  float gain_ = 1;
};

}  // namespace ash
