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

// A loop starts anywhere in its wave, so the mix leads it in from silence: its first
// sample is 0, it rises over a couple of milliseconds into the clip's first frame, and
// then every round is the clip as it is. Stopping fades any voice out over the next
// render instead of cutting it.
TEST(AlMixer, ALoopRisesFromSilenceAtItsStartAndAStoppedVoiceFadesOut) {
  const float kPi = 3.14159265f;
  struct Case {
    const char* name;
    bool loop;
    float seconds;  // over 5: streamed in chunks
  } cases[] = {{"a one-shot", false, 4}, {"a loop", true, 1}, {"a streamed loop", true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = AlMixer::Open(48000, false);
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<AlMixer> mixer = std::move(*opened);
    // 480 Hz: a whole number of waves in the clip, so it loops without a seam of its own.
    auto wave = [&](size_t f) { return 0.5f * std::sin(2 * kPi * float(f % 100) / 100); };
    std::vector<float> samples(size_t(c.seconds * 48000));
    for (size_t f = 0; f < samples.size(); ++f) samples[f] = wave(f + 25);  // starts on a crest
    AlMixer::Voice v;
    v.loop = c.loop;
    int id = mixer->Start(AudioClip::FromSamples(samples, 48000), v);
    std::vector<float> out(2 * 800), all;
    const int stopAt = c.loop ? int(c.seconds * 60) + 20 : int(c.seconds * 30);  // a loop goes round first
    for (int frame = 0; frame < stopAt + 5; ++frame) {
      if (frame == stopAt) mixer->Stop(id);
      mixer->Feed();
      mixer->Render(out.data(), 800);
      all.insert(all.end(), out.begin(), out.end());
    }
    const size_t delay = size_t(std::lround(AlMixer::kLookaheadSeconds * 48000)), lead = c.loop ? 96 : 0;
    if (c.loop) {
      EXPECT_EQ(all[2 * delay], 0) << "the loop's first sample";
      float rise = 0;
      for (size_t f = delay + 1; f <= delay + lead; ++f)
        rise = std::max(rise, std::fabs(all[2 * f] - all[2 * f - 2]));
      EXPECT_LT(rise, 0.04f) << "the lead-in steps";  // the wave itself moves up to 0.031 a frame
    }
    const size_t start = delay + lead, stop = size_t(stopAt) * 800;
    float off = 0;
    for (size_t f = start; f < stop; ++f) off = std::max(off, std::fabs(all[2 * f] - wave(f - start + 25)));
    EXPECT_LT(off, 1e-4f) << "the clip and its rounds, as they are";
    float step = 0;
    for (size_t f = stop; f < stop + 800; ++f) step = std::max(step, std::fabs(all[2 * f] - all[2 * f - 2]));
    EXPECT_LT(step, 0.04f) << "the stop";
    EXPECT_EQ(Peak({all.end() - 1600, all.end()}), 0);
    EXPECT_EQ(mixer->activeVoices(), 0u);
  }
}

// A pause fades the mix out over a few milliseconds instead of cutting it on a loud
// sample (a card paused at once clicks), then holds it: silence, and the sounds do not
// move on. Resuming goes on from the very sample where the fade ended, fading back in.
TEST(AlMixer, APauseFadesTheMixOutHoldsItAndResumesWhereItWasFadingIn) {
  const float kPi = 3.14159265f;
  auto opened = AlMixer::Open(48000, false);
  ASSERT_TRUE(opened) << opened.error();
  std::unique_ptr<AlMixer> mixer = std::move(*opened);
  auto wave = [&](size_t f) { return 0.5f * std::sin(2 * kPi * float(f % 100) / 100); };
  std::vector<float> samples(48000);
  for (size_t f = 0; f < samples.size(); ++f) samples[f] = wave(f + 25);
  AlMixer::Voice v;
  v.loop = true;
  ASSERT_GE(mixer->Start(AudioClip::FromSamples(samples, 48000), v), 0);
  constexpr size_t kBlock = 800, kPauseAt = 10 * kBlock, kResumeAt = 15 * kBlock;
  std::vector<float> out(2 * kBlock), all;
  uint64_t renderedWhilePaused = 0;
  for (size_t at = 0; at < 20 * kBlock; at += kBlock) {
    if (at == kPauseAt) mixer->SetPaused(true);
    if (at == kResumeAt) {
      renderedWhilePaused = mixer->framesRendered();
      mixer->SetPaused(false);
    }
    mixer->Feed();
    mixer->Render(out.data(), kBlock);
    all.insert(all.end(), out.begin(), out.end());
  }
  const size_t fade = size_t(std::lround(AlMixer::kPauseFadeSeconds * 48000));
  const size_t start = size_t(std::lround(AlMixer::kLookaheadSeconds * 48000)) + 96;  // the loop's lead-in
  EXPECT_EQ(renderedWhilePaused, kPauseAt + fade) << "paused, only the fade is mixed";
  // What each frame should be: the clip at its held position, times the fade.
  auto expected = [&](size_t f) {
    if (f < kPauseAt) return wave(f - start + 25);
    const float k = float(f - (f < kResumeAt ? kPauseAt : kResumeAt) + 1) / float(fade);
    if (f < kResumeAt) return f < kPauseAt + fade ? wave(f - start + 25) * (1 - k) : 0.0f;
    return wave(f - kResumeAt + kPauseAt + fade - start + 25) * std::min(1.0f, k);
  };
  float off = 0, step = 0;
  for (size_t f = start; f < all.size() / 2; ++f) {
    off = std::max({off, std::fabs(all[2 * f] - expected(f)), std::fabs(all[2 * f + 1] - expected(f))});
    step = std::max(step, std::fabs(all[2 * f] - all[2 * f - 2]));
  }
  EXPECT_LT(off, 1e-4f);
  EXPECT_LT(step, 0.04f) << "no click";  // the wave itself moves up to 0.031 a frame
  EXPECT_EQ(
      Peak({all.begin() + 2 * std::ptrdiff_t(kPauseAt + fade), all.begin() + 2 * std::ptrdiff_t(kResumeAt)}),
      0)
      << "silence while paused";
}

// Two voices struck together pass the ceiling from their first sample on: the mix
// comes out the look-ahead later, under the ceiling from that first sample, scaled by
// a gain that holds instead of dipping at each crest of the tone.
TEST(AlMixer, ABlowPastTheCeilingComesOutUnderItFromItsFirstSample) {
  auto opened = AlMixer::Open(48000, false);
  ASSERT_TRUE(opened) << opened.error();
  std::unique_ptr<AlMixer> mixer = std::move(*opened);
  std::vector<float> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.6f * std::cos(0.05f * float(i));
  auto clip = AudioClip::FromSamples(tone, 48000);
  std::vector<float> out(2 * 800), all;
  for (int frame = 0; frame < 6; ++frame) {
    if (frame == 1) {
      ASSERT_GE(mixer->Start(clip, AlMixer::Voice{}), 0);
      ASSERT_GE(mixer->Start(clip, AlMixer::Voice{}), 0);
    }
    mixer->Feed();
    mixer->Render(out.data(), 800);
    all.insert(all.end(), out.begin(), out.end());
  }
  const size_t delay = size_t(std::lround(AlMixer::kLookaheadSeconds * 48000));
  const size_t onset = 800 + delay;
  EXPECT_EQ(Peak({all.begin(), all.begin() + 2 * onset}), 0) << "sound before the look-ahead's delay";
  EXPECT_LE(Peak(all), AlMixer::kCeiling);
  EXPECT_GT(all[2 * onset], 0.85f * AlMixer::kCeiling) << "the first sample: 1.2 brought to the ceiling";
  float lowest = 1, highest = 0;
  for (size_t f = onset; f < all.size() / 2; ++f) {
    const float x = 1.2f * std::cos(0.05f * float(f - onset));
    if (std::fabs(x) < 0.3f) continue;
    lowest = std::min(lowest, all[2 * f] / x);
    highest = std::max(highest, all[2 * f] / x);
  }
  EXPECT_LE(highest, AlMixer::kCeiling / 1.2f + 1e-3f);
  EXPECT_GT(lowest, 0.97f * AlMixer::kCeiling / 1.2f) << "the gain dips at the crests";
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
    for (size_t f = frame == 0 ? 200 : 0; f < 800; ++f) {  // past the delay and the lead-in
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
