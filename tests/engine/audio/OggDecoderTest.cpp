// Ogg Vorbis decoding of untrusted files: layouts the game plays decode, everything
// else is refused with a reason, and no file decodes to more than the cap.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "tests/support/OggEncoder.h"

namespace ash {
namespace {

using Bytes = std::vector<unsigned char>;
using testing_support::EncodeOgg;

std::vector<float> Tone(int channels, int rate, double seconds) {
  std::vector<float> s;
  for (int i = 0; i < int(rate * seconds); ++i)
    for (int c = 0; c < channels; ++c) s.push_back(c == 0 ? 0.5f * float(std::sin(i * 0.05)) : 0.0f);
  return s;
}

float Peak(const OggDecoder::Pcm& pcm, int channel) {
  float peak = 0;
  for (size_t i = size_t(channel); i < pcm.samples.size(); i += size_t(pcm.channels))
    peak = std::max(peak, std::fabs(pcm.samples[i]));
  return peak;
}

TEST(OggDecoder, MonoAndStereoDecodeWithTheirRateLengthAndChannels) {
  struct Case {
    int channels, rate;
  };
  for (const Case c : {Case{1, 22050}, Case{2, 44100}, Case{1, 8000}}) {
    Bytes file = EncodeOgg(Tone(c.channels, c.rate, 0.25), c.channels, c.rate);
    OggDecoder::Pcm pcm;
    ASSERT_EQ(OggDecoder::Decode(file.data(), file.size(), 300, pcm), "") << c.channels << "@" << c.rate;
    EXPECT_EQ(pcm.channels, c.channels);
    EXPECT_EQ(pcm.sampleRate, c.rate);
    EXPECT_EQ(pcm.samples.size(), size_t(c.rate / 4) * size_t(c.channels));
    EXPECT_NEAR(Peak(pcm, 0), 0.5f, 0.08f);
    if (c.channels == 2) {
      EXPECT_LT(Peak(pcm, 1), 0.05f) << "the channels stay apart";
    }
  }
}

TEST(OggDecoder, FilesBeyondWhatTheGamePlaysAreRefusedWithTheReason) {
  const Bytes tone = EncodeOgg(Tone(1, 8000, 0.5), 1, 8000);
  Bytes lying = tone;  // claims 2^62 samples in its last page
  testing_support::SetLastGranule(lying, 1LL << 62);
  Bytes notVorbis(100, 7);
  struct Case {
    const char* what;
    Bytes file;
    double maxSeconds;
    const char* reason;
  };
  const Case cases[] = {
      {"three channels", EncodeOgg(Tone(3, 8000, 0.1), 3, 8000), 300, "only mono and stereo"},
      {"longer than the cap", tone, 0.25, "longer than 0.25 s"},
      {"not Vorbis", notVorbis, 300, "not a readable Ogg Vorbis stream"},
      {"nothing", {}, 300, "not a readable Ogg Vorbis stream"},
      {"headers only", Bytes(tone.begin(), tone.begin() + 200), 300, "not a readable"},
  };
  for (const Case& c : cases) {
    OggDecoder::Pcm pcm;
    std::string err = OggDecoder::Decode(c.file.data(), c.file.size(), c.maxSeconds, pcm);
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(pcm.samples.empty()) << c.what;
  }
  OggDecoder::Pcm pcm;
  EXPECT_EQ(OggDecoder::Decode(tone.data(), tone.size(), 0.5, pcm), "") << "exactly the cap is allowed";
  // A length claimed in the header is no reason to reserve it: what is there decodes.
  std::string err = OggDecoder::Decode(lying.data(), lying.size(), 300, pcm);
  EXPECT_LE(pcm.samples.size(), 8000u) << err;
}

// Cut and damaged copies of a real file: each decodes what it can or is refused;
// none crashes, leaks (sanitizer build) or returns samples outside -1..1.
TEST(OggDecoder, CutAndDamagedFilesNeverCrash) {
  std::ifstream in(std::string(ASHGROVE_SOURCE_DIR) + "/tests/data/sounds/tone440.ogg", std::ios::binary);
  const Bytes real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(real.size(), 1000u);
  std::vector<Bytes> damaged;
  for (size_t n = 0; n < real.size(); n += 97) damaged.emplace_back(real.begin(), real.begin() + long(n));
  for (size_t at = 0; at < real.size(); at += 61) {
    Bytes b = real;
    b[at] ^= 0x5A;
    damaged.push_back(b);
  }
  int refused = 0;
  for (const Bytes& b : damaged) {
    auto decoded = AudioClip::FromOgg(b, "damaged");
    if (!decoded) {
      EXPECT_FALSE(decoded.error().empty());
      ++refused;
      continue;
    }
    const AudioClipPtr& clip = *decoded;
    EXPECT_LE(clip->length(), 0.6f);
    for (float s : clip->samples()) ASSERT_TRUE(s >= -1 && s <= 1);
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace ash
