#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/Frames.h"

using namespace ash;
using namespace ash::test;
using Kind = AudioEvent::Kind;

namespace {

// A constant level: the mixed peak then equals level × gain.
AudioClipPtr Dc(const std::string& name, float seconds, float level = 0.5f, int rate = 8000) {
  return AudioClip::FromSamples(std::vector<float>(size_t(seconds * rate), level), rate, 1, name);
}

// Headless, with the mix rendered into a capture as a recording run does.
struct Stage {
  World world;
  AudioSystem& audio = *world.GetSystem<AudioSystem>();
  GameObject* obj = world.CreateObject("Speaker");
  AudioSource* source = obj->AddComponent<AudioSource>();
  bool captures = audio.StartCapture().ok();

  void Run(float seconds) { ash::test::Simulate(world, seconds); }
};

TEST(AudioSource, HeadlessWorldsMixOnlyWhileCapturing) {
  World world;
  AudioSystem& audio = *world.GetSystem<AudioSystem>();
  EXPECT_FALSE(audio.usingDevice());
  EXPECT_FALSE(audio.mixing());
  Stage s;
  EXPECT_TRUE(s.captures);
  EXPECT_TRUE(s.audio.mixing());
  EXPECT_EQ(s.audio.sampleRate(), 48000);
  s.Run(0.5f);
  EXPECT_EQ(s.audio.captured().size(), 2u * 24000);  // exactly the frames' time, stereo
}

TEST(AudioSource, PlayRunsToTheEndOfTheClipAndStopCutsIt) {
  Stage s;
  s.source->clip = Dc("step", 0.25f);
  s.source->Play();
  EXPECT_TRUE(s.source->isPlaying());
  s.Run(0.2f);
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_EQ(s.audio.activeVoices(), 1u);
  EXPECT_NEAR(s.audio.lastPeakLeft(), 0.5f, 1e-5f);
  s.Run(0.1f);
  EXPECT_FALSE(s.source->isPlaying());
  EXPECT_EQ(s.audio.activeVoices(), 0u);
  EXPECT_EQ(s.audio.lastPeakLeft(), 0);

  s.source->Play();
  s.Run(0.1f);
  s.source->Stop();
  EXPECT_FALSE(s.source->isPlaying());
  s.Run(0.1f);
  EXPECT_EQ(s.audio.lastPeakLeft(), 0);

  auto& rec = s.audio.recorder();
  EXPECT_EQ(rec.Clips(Kind::Started, "/Speaker"), (std::vector<std::string>{"step", "step"}));
  EXPECT_EQ(rec.Clips(Kind::Ended), (std::vector<std::string>{"step"}));
  EXPECT_EQ(rec.Clips(Kind::Stopped), (std::vector<std::string>{"step"}));
  EXPECT_EQ(rec.events()[1].kind, Kind::Ended);
  EXPECT_EQ(rec.events()[1].frame, 15u);  // 0.25 s at 60 frames per second
}

TEST(AudioSource, LoopPlaysOnUntilTurnedOff) {
  Stage s;
  s.source->clip = Dc("hum", 0.1f);
  s.source->loop = true;
  s.source->Play();
  s.Run(1);
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_NEAR(s.audio.lastPeakLeft(), 0.5f, 1e-5f);
  s.source->loop = false;
  s.Run(0.2f);
  EXPECT_FALSE(s.source->isPlaying());
  EXPECT_EQ(s.audio.recorder().Count(Kind::Ended), 1u);
}

TEST(AudioSource, VolumeStaysWithinZeroToOne) {
  struct Case {
    float set;
    float stored;
  };
  const Case cases[] = {{0.3f, 0.3f}, {1.5f, 1}, {-0.2f, 0}, {std::nanf(""), 0}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    Stage s;
    s.source->volume = c.set;
    EXPECT_FLOAT_EQ(s.source->volume, c.stored) << c.set;
    s.source->clip = Dc("tone", 1);
    s.source->Play();
    s.Run(0.1f);
    EXPECT_NEAR(s.audio.lastPeakLeft(), 0.5f * c.stored, 1e-5f) << c.set;
  }
  // Fades written as steps on the field stop at the ends instead of passing them.
  AudioSource src;
  src.volume = 0.1f;
  src.volume -= 0.3f;
  EXPECT_FALSE(src.volume < 0);
  EXPECT_EQ(float(src.volume), 0);
  src.volume += 2;
  EXPECT_EQ(float(src.volume), 1);
}

TEST(AudioSource, VolumeChangesWhilePlayingReachTheMix) {
  Stage s;
  s.source->clip = Dc("music", 5);
  s.source->Play();
  s.Run(0.1f);
  s.source->volume = 0.5f;
  s.Run(0.1f);
  EXPECT_NEAR(s.audio.lastPeakLeft(), 0.25f, 1e-5f);
}

TEST(AudioSource, AssigningAClipLetsThePlayingOneFinishAndPlayRestartsWithTheNewOne) {
  Stage s;
  auto first = Dc("step1", 0.5f), second = Dc("step2", 0.5f);
  s.source->clip = first;
  s.source->Play();
  s.Run(0.1f);
  s.source->clip = second;
  s.Run(0.1f);
  EXPECT_TRUE(s.source->isPlaying());
  EXPECT_EQ(s.source->playingClip(), first);
  EXPECT_EQ(s.audio.recorder().Count(Kind::Stopped), 0u);

  s.source->Play();
  EXPECT_EQ(s.source->playingClip(), second);
  s.Run(0.1f);
  EXPECT_EQ(s.audio.activeVoices(), 1u);
  auto& rec = s.audio.recorder();
  EXPECT_EQ(rec.Clips(Kind::Started), (std::vector<std::string>{"step1", "step2"}));
  EXPECT_EQ(rec.Clips(Kind::Stopped), (std::vector<std::string>{"step1"}));
  // The new clip plays its whole length from the restart.
  s.Run(0.35f);
  EXPECT_TRUE(s.source->isPlaying());
  s.Run(0.1f);
  EXPECT_FALSE(s.source->isPlaying());
}

TEST(AudioSource, DeactivationStopsAndPlayOnAwakeStartsOnEveryActivation) {
  Stage s;
  GameObject* music = s.world.CreateObject("Music");
  music->SetActive(false);
  auto* src = music->AddComponent<AudioSource>();
  src->clip = Dc("chase", 5);
  src->loop = true;
  music->SetActive(true);
  EXPECT_TRUE(src->isPlaying());
  s.Run(0.1f);
  music->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  src->SetEnabled(false);
  music->SetActive(true);
  EXPECT_FALSE(src->isPlaying());
  src->SetEnabled(true);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(s.audio.recorder().Clips(Kind::Started, "/Music"), (std::vector<std::string>{"chase", "chase"}));
  EXPECT_EQ(s.audio.recorder().Clips(Kind::Stopped, "/Music"), (std::vector<std::string>{"chase"}));
}

TEST(AudioSource, PlayWithoutAClipOrWhileDisabledWarnsAndPlaysNothing) {
  Stage s;
  LogCapture log;
  s.source->Play();
  s.source->clip = Dc("x", 1);
  s.source->SetEnabled(false);
  s.source->Play();
  EXPECT_FALSE(s.source->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource on '/Speaker': Play without a clip"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play while disabled or inactive"));
  EXPECT_EQ(s.audio.recorder().events().size(), 0u);
}

TEST(AudioSource, PauseHoldsEverySoundWhereItIs) {
  Stage s;
  s.source->clip = Dc("roar", 0.2f);
  s.source->Play();
  s.Run(0.1f);
  s.audio.Pause();
  s.Run(1);
  EXPECT_TRUE(s.source->isPlaying());
  s.audio.Resume();
  s.Run(0.05f);
  EXPECT_TRUE(s.source->isPlaying());
  s.Run(0.1f);
  EXPECT_FALSE(s.source->isPlaying());
}

// Peak levels in each ear of a constant 0.5 played from a position, the listener at
// the origin facing +z, fading from minDistance 1 to maxDistance 11.
std::pair<float, float> HeardFrom(Vec3 position) {
  Stage s;
  s.world.CreateObject("Camera")->AddComponent<AudioListener>();
  s.obj->transform().SetPosition(position);
  s.source->spatial = true;
  s.source->minDistance = 1;
  s.source->maxDistance = 11;
  s.source->clip = Dc("drip", 1, 0.5f);
  s.source->Play();
  s.Run(0.1f);
  return {s.audio.lastPeakLeft(), s.audio.lastPeakRight()};
}

TEST(AudioSource, SpatialSourcesFadeWithDistanceAndPanFromTheListener) {
  struct Case {
    Vec3 position;
    float left, right;
  };
  const Case hard[] = {
      {{1, 0, 0}, 0, 0.5f},   // to the right, within minDistance: all of it in the right ear
      {{-1, 0, 0}, 0.5f, 0},  // to the left
      {{0, 0, 20}, 0, 0},     // beyond maxDistance: silent
  };
  for (const Case& c : hard) {
    auto [l, r] = HeardFrom(c.position);
    EXPECT_NEAR(l, c.left, 1e-3f) << c.position.x << "," << c.position.z;
    EXPECT_NEAR(r, c.right, 1e-3f) << c.position.x << "," << c.position.z;
  }
  // Ahead, both ears hear the same, a little less than a side source gives one ear.
  auto [aheadL, aheadR] = HeardFrom({0, 0, 1});
  EXPECT_NEAR(aheadL, aheadR, 1e-4f);
  EXPECT_GT(aheadL, 0.25f);
  EXPECT_LT(aheadL, 0.5f);
  // Halfway between min and max distance: half as loud, linearly.
  auto [halfL, halfR] = HeardFrom({0, 0, 6});
  EXPECT_NEAR(halfL, aheadL / 2, 1e-3f);
  EXPECT_NEAR(halfR, aheadR / 2, 1e-3f);
  // Ahead and to the right: mostly right.
  auto [frontRightL, frontRightR] = HeardFrom({std::sqrt(0.5f), 0, std::sqrt(0.5f)});
  EXPECT_GT(frontRightR, 3 * frontRightL);
  EXPECT_GT(frontRightR, aheadR);
}

TEST(AudioSource, ListenerTurningSwapsThePan) {
  Stage s;
  GameObject* ears = s.world.CreateObject("Camera");
  ears->AddComponent<AudioListener>();
  s.obj->transform().SetPosition({3, 0, 0});
  s.source->spatial = true;
  s.source->maxDistance = 100;
  s.source->clip = Dc("drip", 5, 0.5f);
  s.source->Play();
  s.Run(0.1f);
  EXPECT_GT(s.audio.lastPeakRight(), 0.45f);
  EXPECT_LT(s.audio.lastPeakLeft(), 0.02f);
  ears->transform().SetEulerAngles({0, 180, 0});
  s.Run(0.1f);
  EXPECT_LT(s.audio.lastPeakRight(), 0.02f);
  EXPECT_GT(s.audio.lastPeakLeft(), 0.45f);
}

// Sounds add up; where their sum would pass -1 dBFS the limiter holds it below.
// A voice that ducks (the spoken code) lowers the ducked sources (the music) while it
// sounds and for a moment after, so the gaps between its words do not pump them; the
// others stay as they are.
TEST(AudioSource, ADuckingVoiceLowersTheDuckedSourcesWhileItSoundsAndAMomentAfter) {
  for (bool ducked : {true, false}) {
    SCOPED_TRACE(ducked ? "ducked music" : "music that is not ducked");
    Stage s;
    s.source->clip = Dc("music", 1);
    s.source->loop = true;
    s.source->ducked = ducked;
    s.source->Play();
    AudioSource* voice = s.world.CreateObject("Disc")->AddComponent<AudioSource>();
    voice->clip = Dc("digit", 0.6f, 0);  // silent: what is heard is the music alone
    voice->duck = 0.3f;
    s.Run(0.5f);
    EXPECT_NEAR(s.audio.lastPeakLeft(), 0.5f, 1e-4f);
    voice->Play();
    s.Run(0.5f);
    const float during = ducked ? 0.15f : 0.5f;
    EXPECT_NEAR(s.audio.lastPeakLeft(), during, 0.01f) << "while the voice sounds";
    s.Run(0.9f);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_NEAR(s.audio.lastPeakLeft(), during, 0.01f) << "in the gap after a word";
    s.Run(3);
    EXPECT_NEAR(s.audio.lastPeakLeft(), 0.5f, 0.01f) << "back once the voice is done";
  }
}

// Slow motion drags the sources that slow down with it (half speed, half the pitch, so
// a clip lasts twice as long); time standing still leaves them where they were.
TEST(AudioSource, SourcesThatSlowFollowTheTimeScaleButNotAPause) {
  Stage s;
  AudioSource* steady = s.world.CreateObject("Steps")->AddComponent<AudioSource>();
  s.source->slows = true;
  s.world.SetTimeScale(0.5f);
  s.Run(3);
  EXPECT_NEAR(s.audio.slowPitch(), 0.5f, 0.01f);
  s.world.SetTimeScale(0);  // paused in the slow motion
  s.Run(1);
  EXPECT_NEAR(s.audio.slowPitch(), 0.5f, 0.01f);
  for (AudioSource* a : {s.source, steady}) {
    a->clip = Dc("clip", 1);
    a->Play();
  }
  s.Run(1.2f);
  EXPECT_FALSE(steady->isPlaying()) << "its pitch is its own";
  EXPECT_TRUE(s.source->isPlaying()) << "at half the pitch a second of sound lasts two";
  s.Run(1);
  EXPECT_FALSE(s.source->isPlaying());
  s.world.SetTimeScale(1);
  s.Run(3);
  EXPECT_NEAR(s.audio.slowPitch(), 1, 0.01f);
}

TEST(AudioSource, MixOfSeveralSourcesSumsAndIsLimitedUnderMinusOneDecibel) {
  Stage s;
  auto* second = s.world.CreateObject("Other")->AddComponent<AudioSource>();
  s.source->clip = Dc("a", 1, 0.4f);
  second->clip = Dc("b", 1, 0.4f);
  s.source->Play();
  second->Play();
  s.Run(0.1f);
  EXPECT_NEAR(s.audio.lastPeakLeft(), 0.8f, 1e-5f);
  second->clip = Dc("c", 1, 0.9f);
  second->Play();
  s.Run(0.1f);
  EXPECT_LT(s.audio.lastPeakLeft(), std::pow(10.0f, -1.0f / 20));
  EXPECT_GT(s.audio.lastPeakLeft(), 0.85f);
}

TEST(AudioSource, SceneFieldsLoadClipsAndClampTheVolume) {
  World w;
  std::string err;
  ash::Result<> loaded =
      w.LoadSceneFromJson(R"({"objects":[{"name":"Radio","components":[{"type":"AudioSource",
      "fields":{"clip":"tests/data/sounds/tone440.ogg","volume":3,"loop":true}}]}]})",
                          "radio.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  auto* src = w.Find("Radio")->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(src->volume, 1);
  EXPECT_TRUE(src->isPlaying());
  ASSERT_TRUE(src->clip);
  EXPECT_EQ(src->clip->path(), "tests/data/sounds/tone440.ogg");
  EXPECT_EQ(w.GetSystem<AudioSystem>()->recorder().Clips(Kind::Started, "/Radio"),
            (std::vector<std::string>{"tone440"}));

  ash::Result<> loaded2 = w.LoadSceneFromJson(
      R"({"objects":[{"name":"Radio","components":[{"type":"AudioSource","fields":{"clip":"assets/sounds/missing.wav"}}]}]})",
      "radio.json");
  err = loaded2.error();
  EXPECT_FALSE(loaded2);
  EXPECT_NE(err.find("radio.json: /Radio: AudioSource.clip: assets/sounds/missing.wav: sound file not found"),
            std::string::npos)
      << err;
}

}  // namespace
