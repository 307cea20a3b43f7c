#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/audio/PeakLimiter.h"

using namespace ash;

namespace {

constexpr float kCeiling = 0.886f;
constexpr int kLookahead = 96;  // 2 ms at 48 kHz
constexpr float kRelease = 1920;

// Stereo frames from a function of the frame (the same on both sides but for the sign).
std::vector<float> Signal(size_t frames, const std::function<float(size_t)>& at) {
  std::vector<float> out(2 * frames);
  for (size_t f = 0; f < frames; ++f) {
    out[2 * f] = at(f);
    out[2 * f + 1] = -at(f);
  }
  return out;
}

std::vector<float> Limit(std::vector<float> in, size_t chunk) {
  PeakLimiter limiter(kCeiling, kLookahead, kRelease);
  for (size_t f = 0; f < in.size() / 2; f += chunk)
    limiter.Process(in.data() + 2 * f, std::min(chunk, in.size() / 2 - f));
  return in;
}

// Blows that would pass the ceiling come out under it, each frame scaled by a gain
// that is already down when the blow's first sample leaves and that glides instead of
// stepping: a hard clip or an instant gain drop would flatten or dent the front.
TEST(PeakLimiter, BlowsComeOutUnderTheCeilingWithTheGainAlreadyDownAndGliding) {
  const float kPi = 3.14159265f;
  struct Case {
    const char* name;
    size_t onset;  // first loud frame
    std::function<float(size_t)> at;
  } cases[] = {
      {"a tone struck at twice the ceiling", 1000,
       [](size_t f) { return f < 1000 ? 0.0f : 1.8f * std::cos(0.05f * float(f - 1000)); }},
      {"a step to 1.5 held", 1000, [](size_t f) { return f < 1000 ? 0.0f : 1.5f; }},
      {"one sample of 3 in a quiet tone", 1000,
       [&](size_t f) { return f == 1000 ? 3.0f : 0.3f * std::sin(2 * kPi * 440 * float(f) / 48000); }},
      {"two blows 1 ms apart, the second louder", 1000,
       [](size_t f) {
         return f < 1000 ? 0.0f : f < 1048 ? 1.2f : f < 1100 ? 0.1f : 2.5f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t frames = 6000;
    const std::vector<float> in = Signal(frames, c.at);
    const std::vector<float> out = Limit(in, 37);
    EXPECT_EQ(out, Limit(in, frames)) << "the output depends on how the mix is cut into buffers";
    float loudest = 0, largestStep = 0, gainBefore = -1;
    size_t readBefore = 0;
    for (size_t f = kLookahead; f < frames; ++f) {
      const float x = in[2 * (f - kLookahead)], y = out[2 * f];
      ASSERT_LE(std::fabs(y), kCeiling) << "frame " << f;
      EXPECT_EQ(out[2 * f + 1], -y);
      loudest = std::max(loudest, std::fabs(y));
      if (std::fabs(x) < 0.05f) continue;  // too quiet to read the gain from
      const float gain = y / x;
      if (f - kLookahead == c.onset) {
        EXPECT_LE(gain, kCeiling / std::fabs(x) + 1e-6f) << "the blow's first sample went out too loud";
      }
      if (readBefore + 1 == f) largestStep = std::max(largestStep, std::fabs(gain - gainBefore));
      gainBefore = gain;
      readBefore = f;
    }
    EXPECT_GT(loudest, 0.8f * kCeiling) << "limited far more than the ceiling asks";
    // Down from 1 to a third over the look-ahead on an S-curve: at most about 4/96 a
    // frame; a clip or an instant drop moves it by half in one.
    EXPECT_LT(largestStep, 0.035f);
  }
}

// Under the ceiling the limiter is only a delay: the same samples, bit for bit, and
// after a blow the gain comes all the way back.
TEST(PeakLimiter, QuietSoundPassesUntouchedAndTheGainComesBackAfterABlow) {
  const size_t frames = 48000;
  auto quiet = [](size_t f) { return 0.8f * std::sin(0.01f * float(f)); };
  const std::vector<float> in = Signal(frames, [&](size_t f) { return f == 4000 ? 5.0f : quiet(f); });
  PeakLimiter limiter(kCeiling, kLookahead, kRelease);
  std::vector<float> out = in;
  limiter.Process(out.data(), 2000);
  for (size_t f = kLookahead; f < 2000; ++f) ASSERT_EQ(out[2 * f], in[2 * (f - kLookahead)]) << f;
  limiter.Process(out.data() + 4000, 5000);
  EXPECT_LT(limiter.gain(), 0.99f);  // 3000 frames after the blow: still on the way back
  limiter.Process(out.data() + 2 * 7000, frames - 7000);
  EXPECT_EQ(limiter.gain(), 1.0f);
  for (size_t f = frames - 1000; f < frames; ++f) ASSERT_EQ(out[2 * f], in[2 * (f - kLookahead)]) << f;
}

// A broken sample (an infinity or NaN from a bad clip) is silence, and the gain stays
// as the other samples ask.
TEST(PeakLimiter, SamplesThatAreNotNumbersComeOutAsSilence) {
  const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};
  for (float b : bad) {
    std::vector<float> in = Signal(400, [](size_t) { return 0.5f; });
    in[2 * 100] = b;
    std::vector<float> out = Limit(in, 400);
    EXPECT_EQ(out[2 * (100 + kLookahead)], 0.0f);
    EXPECT_EQ(out[2 * (100 + kLookahead) + 1], -0.5f);
    EXPECT_EQ(out[2 * 399], 0.5f);
  }
}

}  // namespace
