#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/audio/AlMixer.h"
#include "engine/audio/ReverbPreset.h"

using namespace ash;

namespace {

AudioClipPtr Dc(float seconds, float level, int rate = 48000, int channels = 1) {
  return AudioClip::FromSamples(std::vector<float>(size_t(seconds * rate) * size_t(channels), level), rate,
                                channels);
}

float Peak(const std::vector<float>& buf, size_t from = 0) {
  float p = 0;
  for (size_t i = from; i < buf.size(); ++i) p = std::max(p, std::fabs(buf[i]));
  return p;
}

// A sound card's thread renders while the main thread starts and stops voices: every
// voice is handed back, nothing waits forever and the card hears sound.
TEST(AlMixer, VoicesStartAndStopWhileAnotherThreadRenders) {
  auto opened = AlMixer::Open(48000, false);
  ASSERT_TRUE(opened) << opened.error();
  std::unique_ptr<AlMixer> mixer = std::move(*opened);
  auto clip = Dc(0.01f, 0.1f);
  std::atomic<bool> done{false};
  std::atomic<float> loudest{0};
  std::thread card([&] {
    std::vector<float> out(2 * 256);
    while (!done.load()) {
      mixer->Render(out.data(), 256);
      loudest = std::max(loudest.load(), Peak(out));
    }
  });
  AlMixer::Voice v;
  for (int i = 0; i < 2000; ++i) {
    int id = mixer->Start(clip, v);
    ASSERT_GE(id, 0) << i;
    if (i % 2 == 0) mixer->Stop(id);
    if (i % 40 == 39) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (i % 2 == 1) mixer->Stop(id);
    mixer->Feed();  // once a frame: stopped voices let go of their sources
  }
  done = true;
  card.join();
  EXPECT_EQ(mixer->activeVoices(), 0u);
  EXPECT_GT(mixer->framesRendered(), 0u);
  EXPECT_GT(loudest.load(), 0.05f);
}

// Stopping fades out over the next render instead of cutting: no step in the signal.
TEST(AlMixer, AStoppedVoiceFadesInsteadOfClicking) {
  auto opened = AlMixer::Open(48000, false);
  ASSERT_TRUE(opened) << opened.error();
  std::unique_ptr<AlMixer> mixer = std::move(*opened);
  int id = mixer->Start(Dc(5, 0.5f), AlMixer::Voice{});
  std::vector<float> out(2 * 800), all;
  for (int frame = 0; frame < 10; ++frame) {
    if (frame == 5) mixer->Stop(id);
    mixer->Feed();
    mixer->Render(out.data(), 800);
    all.insert(all.end(), out.begin(), out.end());
  }
  float step = 0;
  for (size_t i = 2; i < all.size(); i += 2) step = std::max(step, std::fabs(all[i] - all[i - 2]));
  EXPECT_LT(step, 0.05f);                             // a cut would step by 0.5
  EXPECT_EQ(Peak({all.end() - 1600, all.end()}), 0);  // and then it is gone
  EXPECT_EQ(mixer->activeVoices(), 0u);
}

TEST(AlMixer, LongClipsStreamThroughTheirWholeLengthAndLoopSeamlessly) {
  auto opened = AlMixer::Open(48000, false);
  ASSERT_TRUE(opened) << opened.error();
  std::unique_ptr<AlMixer> mixer = std::move(*opened);
  // 10 s: longer than what is uploaded whole. A ramp, so a skipped or repeated chunk shows.
  const int rate = 8000;
  std::vector<float> ramp(size_t(10 * rate));
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.8f * float(i) / float(ramp.size());
  auto clip = AudioClip::FromSamples(ramp, rate);
  AlMixer::Voice v;
  v.loop = true;
  int id = mixer->Start(clip, v);
  ASSERT_GE(id, 0);
  std::vector<float> out(2 * 800);
  float before = -1, maxJump = 0;
  int wraps = 0;
  bool falling = false;
  for (int frame = 0; frame < 60 * 12; ++frame) {  // 12 s at 60 frames a second
    mixer->Feed();
    mixer->Render(out.data(), 800);
    for (size_t f = 0; f < 800; ++f) {
      float x = out[2 * f];
      if (before >= 0) {
        if (x < before - 1e-4f) {  // going down: the loop went round (or a chunk came twice)
          if (!falling) ++wraps;
          falling = true;
        } else {
          falling = false;
          maxJump = std::max(maxJump, x - before);  // a skipped chunk jumps up
        }
      }
      before = x;
    }
  }
  EXPECT_EQ(wraps, 1);
  EXPECT_LT(maxJump, 0.001f);  // no chunk skipped or doubled
  EXPECT_FALSE(mixer->Finished(id));
}

}  // namespace
