/*
 * Builds small WAV files byte by byte in memory and checks what AudioClip makes of them: samples
 * as floats, frame counts, lengths, and the error text when the bytes are refused. The same checks
 * then run on sounds read from disk, one of them an Ogg file, and on clips made straight from
 * samples. The tests share only the byte helpers, so each builds its own input and none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

using namespace ash;

namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, as RIFF stores numbers: 16 becomes 10 00 00 00 in hex.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Reads exactly four characters, so a tag must be at least that long; a shorter one is padded with
// a space, as in "fmt ".
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A RIFF WAVE file with an extra chunk before the data, as many writers add.
Bytes Wav(int format, int channels, int rate, int bits, const Bytes& data) {
  Bytes b;
  PutTag(b, "RIFF");
  // Counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16), the LIST chunk (8 + 3
  // and its pad byte) and the data chunk (8 + its bytes).
  Put32(b, uint32_t(4 + 8 + 16 + 8 + 3 + 1 + 8 + data.size()));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, uint16_t(format));
  Put16(b, uint16_t(channels));
  Put32(b, uint32_t(rate));
  // Bytes per second, then bytes per frame: 16-bit stereo at 8000 Hz gives 32000 and 4.
  Put32(b, uint32_t(rate * channels * bits / 8));
  Put16(b, uint16_t(channels * bits / 8));
  Put16(b, uint16_t(bits));
  PutTag(b, "LIST");
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size: one pad byte
  PutTag(b, "data");
  Put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(AudioClip, WavSampleFormatsDecodeToTheSameLevels) {
  struct Case {
    const char* what;
    int format, channels, bits;
    Bytes data;  // two frames: +half, -half (per channel)
  };
  float f = 0.5f, g = -0.5f;
  Bytes floats(8);
  std::memcpy(floats.data(), &f, 4);
  std::memcpy(floats.data() + 4, &g, 4);
  // Each row spells half of full scale in its own format. 8-bit samples are unsigned around 128,
  // so 192 is (192 - 128) / 128 = 0.5 and 64 is -0.5. The wider integers are signed and
  // little-endian: 00 40 is 0x4000, and 16384 / 32768 = 0.5.
  const Case cases[] = {
      {"8-bit", 1, 1, 8, {192, 64}},
      {"16-bit", 1, 1, 16, {0x00, 0x40, 0x00, 0xC0}},
      {"24-bit", 1, 1, 24, {0, 0, 0x40, 0, 0, 0xC0}},
      {"32-bit", 1, 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}},
      {"float", 3, 1, 32, floats},
      {"16-bit stereo", 1, 2, 16, {0x00, 0x40, 0x00, 0x40, 0x00, 0xC0, 0x00, 0xC0}},
  };
  for (const Case& c : cases) {
    auto decoded = AudioClip::FromWav(Wav(c.format, c.channels, 8000, c.bits, c.data), "w");
    ASSERT_TRUE(decoded) << c.what << ": " << decoded.error();
    const AudioClipPtr& clip = *decoded;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    // Frames, not samples: the stereo row holds four samples and still counts two.
    EXPECT_EQ(clip->frames(), 2u) << c.what;
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 8000) << c.what;
    EXPECT_NEAR(clip->samples().front(), 0.5f, 1e-6f) << c.what;
    EXPECT_NEAR(clip->samples().back(), -0.5f, 1e-6f) << c.what;
  }
}

TEST(AudioClip, BadWavFilesAreRefusedWithTheReason) {
  Bytes good = Wav(1, 1, 8000, 16, {0, 0, 0, 0});
  // Keeps the 12-byte RIFF header and the whole fmt chunk (8 + 16), so the format is readable but
  // nothing follows it.
  Bytes noData(good.begin(), good.begin() + 12 + 24);
  // The fmt header still promises 16 bytes, but only 10 are left.
  Bytes truncatedFmt(good.begin(), good.begin() + 12 + 8 + 10);
  Bytes bigChunk = good;
  // Bytes 16 to 19 are the fmt chunk's size, after the 12-byte header and the 4-byte tag; it now
  // claims 0x7FFFFFFF bytes, far past the end.
  bigChunk[16] = 0xFF, bigChunk[17] = 0xFF, bigChunk[18] = 0xFF, bigChunk[19] = 0x7F;
  struct Case {
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {{}, "not a RIFF WAVE file"},
      {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE file"},
      {noData, "no data chunk"},
      {truncatedFmt, "truncated fmt chunk"},
      {bigChunk, "truncated fmt chunk"},
      {Wav(1, 6, 8000, 16, {0, 0}), "only mono and stereo"},
      {Wav(1, 1, 10, 16, {0, 0}), "unsupported sample rate 10"},
      {Wav(2, 1, 8000, 4, {0, 0}), "unsupported sample format 2 with 4 bits"},
  };
  for (const Case& c : cases) {
    auto decoded = AudioClip::FromWav(c.bytes, "bad.wav");
    EXPECT_FALSE(decoded) << c.message;
    EXPECT_NE(decoded.error().find(std::string("bad.wav: ") + c.message), std::string::npos)
        << decoded.error();
  }
  // A data chunk whose size runs past the end keeps the samples that are there.
  Bytes streamed(good.begin(), good.end() - 2);
  // The header says 4 bytes of data and 2 remain, which is one 16-bit mono frame.
  auto decoded = AudioClip::FromWav(streamed, "s");
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ((*decoded)->frames(), 1u);
}

TEST(AudioClip, OggFileDecodes) {
  World w;
  auto loaded = AudioClip::Load(w, "tests/data/sounds/tone440.ogg");
  ASSERT_TRUE(loaded) << loaded.error();
  const AudioClipPtr& clip = *loaded;
  EXPECT_EQ(clip->name(), "tone440");
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  float peak = 0;
  for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
  // Vorbis is lossy, so the peak gets a wide tolerance.
  EXPECT_NEAR(peak, 0.5f, 0.08f);
  auto again = AudioClip::Load(w, "tests/data/sounds/tone440.ogg");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, clip);  // shared

  auto junk = AudioClip::FromOgg(Bytes(100, 7), "junk.ogg");
  EXPECT_FALSE(junk);
  EXPECT_EQ(junk.error(), "junk.ogg: not a readable Ogg Vorbis stream");
  auto notSound = AudioClip::Load(w, "tests/data/clips/door_open.json");
  EXPECT_FALSE(notSound);
  EXPECT_NE(notSound.error().find("tests/data/clips/door_open.json: unknown sound format"), std::string::npos)
      << notSound.error();
}

TEST(AudioClip, WavFileOnDiskLoads) {
  std::string path = testing::TempDir() + "/ash_clip_test.wav";
  // 8000 bytes are 4000 frames of 16 bits, and 4000 / 16000 Hz = 0.25 s.
  Bytes bytes = Wav(1, 1, 16000, 16, Bytes(16000 * 2 / 4, 0));  // 0.25 s of silence
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes the buffered bytes, so the load below finds the whole file.
  std::fclose(f);
  auto loaded = AudioClip::LoadFile(path);
  ASSERT_TRUE(loaded) << loaded.error();
  const AudioClipPtr& clip = *loaded;
  EXPECT_EQ(clip->name(), "ash_clip_test");
  EXPECT_FLOAT_EQ(clip->length(), 0.25f);
  std::remove(path.c_str());
}

TEST(AudioClip, GeneratedClipsKeepWholeFramesAndSaneSamples) {
  // Five samples in stereo make two whole frames, so the trailing 0.5 is dropped; 3.0 is clamped
  // to 1 and the NaN becomes 0.
  auto clip = AudioClip::FromSamples({0.1f, 0.2f, 3.0f, std::nanf(""), 0.5f}, 10000, 2, "gen");
  EXPECT_EQ(clip->frames(), 2u);
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.1f, 0.2f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(clip->length(), 2.0f / 10000);
  EXPECT_TRUE(clip->path().empty());
}

}  // namespace
