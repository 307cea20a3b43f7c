// Nightmare episodes: when they start, how they alternate with resets, the ramp, the
// hold, and how they share the time scale with a pause.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/PostProcessVolume.h"
#include "game/atmosphere/NightmareEffect.h"

namespace ash::test {
namespace {

// 1/64 s frames: at time scale 0.5 the ramp's clock counts exact binary fractions.
constexpr float kDt = 1.0f / 64;

// Stops time in its frame step of one chosen frame, as a press on the pause button
// would: after the frame's clock has already moved at the old scale.
class PauseAt : public Behaviour {
 public:
  uint64_t frame = 0;
  void Update() override {
    if (world().time().frameCount == frame) world().SetTimeScale(0);
  }
};

WorldOptions Seeded(uint64_t seed) {
  WorldOptions o;
  o.seed = seed;
  return o;
}

struct EffectWorld {
  explicit EffectWorld(uint64_t seed, int nightmare = 1) : world(Seeded(seed)) {
    if (nightmare >= 0) world.prefs().SetInt("Nightmare", nightmare);
    volume = world.CreateObject("PostProcessing")->AddComponent<PostProcessVolume>();
    volume->profile->colorGrading.contrast = 15;  // the profile's own rest values are not used
    volume->profile->vignette.intensity = 0.5f;
    volume->profile->depthOfField.focusDistance = 6;
    volume->profile->depthOfField.aperture = 16;
    pauser = world.CreateObject("Pauser")->AddComponent<PauseAt>();
    effect = world.CreateObject("Effect")->AddComponent<NightmareEffect>();
    effect->postProcessVolume = volume;
  }
  float scale() const { return world.time().timeScale; }
  const PostProcessProfile& profile() const { return *volume->profile; }
  // Steps until pred holds after a frame; the number of that frame, 0 if never.
  template <typename P>
  uint64_t StepUntil(P pred, float seconds) {
    for (int i = 0; i < int(seconds / kDt); ++i) {
      world.Step(kDt);
      if (pred()) return world.time().frameCount;
    }
    return 0;
  }
  World world;
  PostProcessVolume* volume;
  PauseAt* pauser;
  NightmareEffect* effect;
};

TEST(NightmareEffect, CreationResetsToZeroContrastAndVignetteAndKeepsTheFocus) {
  EffectWorld t(1);
  t.world.SetTimeScale(0.3f);
  t.world.Step(kDt);
  EXPECT_EQ(t.profile().colorGrading.contrast, 0);
  EXPECT_EQ(t.profile().vignette.intensity, 0);
  EXPECT_EQ(t.effect->originalFocusDistance, 6);
  EXPECT_EQ(t.effect->originalAperture, 16);
  EXPECT_EQ(t.scale(), 1) << "ResetEffects on creation";
}

TEST(NightmareEffect, EpisodesStartAfterFiveToSixtyNineSecondsAndAlternateWithResets) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    EffectWorld t(seed);
    const uint64_t start = t.StepUntil([&] { return t.effect->isNightmareActive; }, 80);
    ASSERT_GT(start, 0u);
    const float startTime = start * kDt;
    EXPECT_GE(startTime, 5.0f);
    EXPECT_LT(startTime, 70.0f);
    // Created in the first frame, after its clock had moved one step.
    EXPECT_EQ(std::fmod(startTime - kDt, 1.0f), 0) << "the wait is a whole number of seconds";
    EXPECT_EQ(t.scale(), 0.5f);
    // The slow motion ends after the ramp and the hold, unless the next wait of the
    // scheduler ends first; either way the screen stays ramped until that reset.
    bool slowMotionEnded = false;
    const uint64_t reset = t.StepUntil(
        [&] {
          if (t.effect->isNightmareActive && t.scale() == 1 && !slowMotionEnded) {
            slowMotionEnded = true;
            EXPECT_GT(t.profile().colorGrading.contrast, 19);
          }
          return !t.effect->isNightmareActive;
        },
        80);
    ASSERT_GT(reset, 0u);
    EXPECT_GE(float(reset - start) * kDt, 5.0f);
    EXPECT_EQ(t.scale(), 1);
    EXPECT_EQ(t.profile().colorGrading.contrast, 0);
    EXPECT_EQ(t.profile().vignette.intensity, 0);
    EXPECT_EQ(t.profile().depthOfField.focusDistance, 6);
    EXPECT_EQ(t.profile().depthOfField.aperture, 16);
    // The wait after that starts the next episode.
    const uint64_t next = t.StepUntil([&] { return t.effect->isNightmareActive; }, 80);
    ASSERT_GT(next, 0u);
    EXPECT_GE(float(next - reset) * kDt, 5.0f);
    EXPECT_EQ(t.scale(), 0.5f);
  }
}

TEST(NightmareEffect, WithoutNightmareModeNothingEverStarts) {
  for (int stored : {-1, 0, 2}) {
    SCOPED_TRACE(stored);
    EffectWorld t(3, stored);
    EXPECT_EQ(t.StepUntil([&] { return t.effect->isNightmareActive || t.scale() != 1; }, 75), 0u);
    EXPECT_EQ(t.world.RunningSequenceCount(), 0u);
  }
}

TEST(NightmareEffect, TheRampStopsOneStepShortOfItsRandomTargets) {
  EffectWorld t(5);
  t.StepUntil([&] { return t.effect->isNightmareActive; }, 80);
  // 128 steps of 1/128 scaled seconds; the values are set for t = 0 .. 127/128.
  t.StepUntil([] { return false; }, 130 * kDt);
  const float k = 127.0f / 128;
  const float contrastTarget = t.profile().colorGrading.contrast / k;
  EXPECT_NEAR(contrastTarget, std::round(contrastTarget), 1e-3) << "a whole-number target";
  EXPECT_GE(std::round(contrastTarget), 20);
  EXPECT_LE(std::round(contrastTarget), 49);
  const float vignette = t.profile().vignette.intensity / k;
  EXPECT_GE(vignette, 0.1f - 1e-5f);
  EXPECT_LE(vignette, 0.3f + 1e-5f);
  const float focus = (t.profile().depthOfField.focusDistance - 6) / k;
  const float aperture = (t.profile().depthOfField.aperture - 16) / k;
  for (float added : {focus, aperture}) {
    EXPECT_GE(added, 0.5f - 1e-4f);
    EXPECT_LE(added, 2.0f + 1e-4f);
  }
  const float held = t.profile().colorGrading.contrast;
  t.StepUntil([] { return false; }, 1);
  EXPECT_EQ(t.profile().colorGrading.contrast, held) << "the hold does not move the values";
}

TEST(NightmareEffect, APauseFreezesTheRampAndTheHoldAndResumeEndsTheSlowMotion) {
  // Scaled seconds into the episode: within the ramp (1 s), within the hold (at least 2 s).
  for (float pauseAfter : {0.5f, 1.5f}) {
    SCOPED_TRACE(pauseAfter);
    EffectWorld t(7);
    t.StepUntil([&] { return t.effect->isNightmareActive; }, 80);
    t.StepUntil([] { return false; }, pauseAfter * 2);
    ASSERT_EQ(t.scale(), 0.5f);
    t.world.SetTimeScale(0);
    const float contrast = t.profile().colorGrading.contrast;
    t.StepUntil([] { return false; }, 30);
    EXPECT_EQ(t.scale(), 0) << "nothing of the episode restarts time";
    EXPECT_EQ(t.profile().colorGrading.contrast, contrast);
    EXPECT_TRUE(t.effect->isNightmareActive);
    t.world.SetTimeScale(1);  // what Resume does
    // The rest of the episode runs at normal speed: a ramp goes on to its end.
    EXPECT_EQ(t.StepUntil([&] { return t.scale() != 1; }, 1), 0u);
    if (pauseAfter < 1) {
      EXPECT_GT(t.profile().colorGrading.contrast, contrast);
    }
  }
}

TEST(NightmareEffect, AnEpisodeStartEndOrResetInTheFrameOfAPauseLeavesTheTimeStopped) {
  // Find the frames where the first episode starts, its slow motion ends, and the
  // next reset falls; then pause in exactly that frame of an identical run.
  EffectWorld reference(11);
  const uint64_t start = reference.StepUntil([&] { return reference.scale() == 0.5f; }, 80);
  const uint64_t end = reference.StepUntil([&] { return reference.scale() == 1; }, 40);
  const uint64_t reset = reference.StepUntil([&] { return !reference.effect->isNightmareActive; }, 80);
  ASSERT_TRUE(start && end && reset);
  for (uint64_t frame : {start, end, reset}) {
    SCOPED_TRACE(frame);
    EffectWorld t(11);
    t.pauser->frame = frame;
    while (t.world.time().frameCount < frame) t.world.Step(kDt);
    EXPECT_EQ(t.scale(), 0);
  }
}

}  // namespace
}  // namespace ash::test
