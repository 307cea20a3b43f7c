// The components that keep the house alive between the hunters' moves: takes that
// never repeat back to back, ambient sounds at seeded random times, the heartbeat.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/atmosphere/AmbientSounds.h"
#include "game/atmosphere/Heartbeat.h"
#include "game/atmosphere/SoundTakes.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "tests/support/Frames.h"

using namespace ash;
using namespace ash::test;
using Kind = AudioEvent::Kind;

namespace {

// The samples are constant, because the tests look only at the clip's name and length: 0.5 seconds
// makes 4000 samples.
AudioClipPtr Clip(const std::string& name, float seconds) {
  return AudioClip::FromSamples(std::vector<float>(size_t(seconds * 8000), 0.1f), 8000, 1, name);
}

// Rounds to whole frames, so a float quotient just under a whole number does not lose one. At 60
// frames a second, 1.25 seconds is 75 steps.
void Advance(World& w, float seconds) {
  for (int i = 0, n = int(std::lround(seconds / kFrameTime)); i < n; ++i) w.Step(kFrameTime);
}

TEST(SoundTakes, PlaysRandomTakesNeverTheSameTwiceRunningAtSlightlyDifferentPitches) {
  WorldOptions o;
  // A fixed seed makes the random takes and pitches the same on each run, so the counts below
  // can't fail by chance.
  o.seed = 11;
  World w(o);
  GameObject* voice = w.CreateObject("Breath");
  auto* source = voice->AddComponent<AudioSource>();
  // Leaves every start to SoundTakes, so the recorder holds no clip the component did not choose.
  source->playOnAwake = false;
  auto* takes = voice->AddComponent<SoundTakes>();
  takes->takes = {Clip("a", 0.5f), Clip("b", 0.6f), Clip("c", 0.7f)};
  takes->pitchSpread = 0.05f;
  std::set<float> pitches;
  for (int i = 0; i < 60 * 30; ++i) {
    w.Step(kFrameTime);
    if (source->isPlaying()) {
      EXPECT_NEAR(source->pitch, 1, 0.05f + 1e-6f);
      pitches.insert(source->pitch);
    }
  }
  // The recorder keeps the clips in the order they started, which the comparison of neighbours
  // below needs.
  const auto played = w.GetSystem<AudioSystem>()->recorder().Clips(Kind::Started, "/Breath");
  ASSERT_GT(played.size(), 20u);  // 30 s of takes under a second long with short pauses
  std::map<std::string, int> count;
  for (size_t i = 0; i < played.size(); ++i) {
    ++count[played[i]];
    if (i > 0) {
      EXPECT_NE(played[i], played[i - 1]) << "take " << i;
    }
  }
  EXPECT_EQ(count.size(), 3u);
  // Pitches are gathered while playing, so this shows that the pitch is drawn anew between takes
  // and not once for the whole run.
  EXPECT_GT(pitches.size(), 10u);

  // Deactivated with its object it falls silent; activated again it goes on.
  voice->SetActive(false);
  // Checked with no step in between: deactivating must stop the sound at once.
  EXPECT_FALSE(source->isPlaying());
  Advance(w, 1);
  voice->SetActive(true);
  bool resumed = false;
  // A pause may come before the next take, so any playing frame within the second will do.
  for (int i = 0; i < 60; ++i) {
    w.Step(kFrameTime);
    resumed = resumed || source->isPlaying();
  }
  EXPECT_TRUE(resumed);
}

TEST(AmbientSounds, PlaysAtSeededRandomIntervalsFromTheSpots) {
  // Builds a complete world for each seed and returns the frame numbers of the starts, so two runs
  // can be compared exactly.
  auto run = [](uint64_t seed) {
    WorldOptions o;
    o.seed = seed;
    World w(o);
    GameObject* a = w.CreateObject("Attic");
    GameObject* b = w.CreateObject("Cellar");
    // The spots differ in height, so y alone tells which one a sound came from.
    a->transform().SetPosition({0, 3, 0});
    b->transform().SetPosition({0, -2, 5});
    GameObject* creaks = w.CreateObject("Creaks");
    auto* source = creaks->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* amb = creaks->AddComponent<AmbientSounds>();
    amb->clips = {Clip("creak1", 0.3f), Clip("creak2", 0.3f)};
    amb->spots = {Ref<GameObject>(a), Ref<GameObject>(b)};
    amb->minInterval = 4;
    amb->maxInterval = 8;
    std::vector<uint64_t> frames;
    std::set<float> ys;
    AudioRecorder& rec = w.GetSystem<AudioSystem>()->recorder();
    for (int i = 0; i < 60 * 120; ++i) {
      // A count that grew across the step means a sound started in that very frame; position and
      // volume are then read before anything else moves.
      const size_t before = rec.Count(Kind::Started);
      w.Step(kFrameTime);
      if (rec.Count(Kind::Started) > before) {
        frames.push_back(w.time().frameCount);
        ys.insert(creaks->transform().position().y);
        EXPECT_GE(float(source->volume), amb->minVolume - 1e-6f);
        EXPECT_LE(float(source->volume), amb->maxVolume + 1e-6f);
      }
    }
    for (size_t i = 1; i < frames.size(); ++i) {
      // Intervals of 4 to 8 seconds are 240 to 480 frames, with one frame of slack at each end for
      // rounding to steps.
      EXPECT_GE(frames[i] - frames[i - 1], 4u * 60 - 1);
      EXPECT_LE(frames[i] - frames[i - 1], 8u * 60 + 1);
    }
    // Both spots must have been used, and the object must have stood at no other height when a
    // sound started.
    EXPECT_EQ(ys, (std::set<float>{3, -2}));
    return frames;
  };
  const auto first = run(5);
  // At the longest interval 120 seconds hold 15 sounds and at the shortest 30; the bounds leave
  // one more on each side.
  EXPECT_GE(first.size(), 14u);  // 120 s at 4..8 s apart
  EXPECT_LE(first.size(), 31u);
  // The same seed must repeat the exact frames, and another seed must not.
  EXPECT_EQ(run(5), first);
  EXPECT_NE(run(6), first);
}

// Creaks round the player wherever he stands: each from a random place between nearMin
// and nearMax metres from the ear, within nearRise above or below it, the first soon.
TEST(AmbientSounds, NearTheListenerEachSoundComesFromARingRoundTheEar) {
  World w;
  GameObject* ear = w.CreateObject("Ear");
  ear->AddComponent<AudioListener>();
  ear->transform().SetPosition({2, 1, 3});
  GameObject* creaks = w.CreateObject("Creaks");
  creaks->AddComponent<AudioSource>()->playOnAwake = false;
  auto* amb = creaks->AddComponent<AmbientSounds>();
  amb->clips = {Clip("creak1", 0.3f)};
  // No spots are given here, so the places come from the ring settings alone.
  amb->nearMin = 3;
  amb->nearMax = 5;
  amb->nearRise = 1;
  amb->firstDelay = 4;
  amb->minInterval = 2;
  amb->maxInterval = 3;
  AudioRecorder& rec = w.GetSystem<AudioSystem>()->recorder();
  std::vector<uint64_t> frames;
  std::set<int> sides;
  for (int i = 0; i < 60 * 60; ++i) {
    const size_t before = rec.Count(Kind::Started);
    w.Step(kFrameTime);
    if (rec.Count(Kind::Started) == before) continue;
    frames.push_back(w.time().frameCount);
    const Vec3 d = creaks->transform().position() - Vec3{2, 1, 3};
    // The ring is measured on the ground plane only; height has its own limit below.
    EXPECT_GE(std::hypot(d.x, d.z), 3 - 1e-4f);
    EXPECT_LE(std::hypot(d.x, d.z), 5 + 1e-4f);
    EXPECT_LE(std::fabs(d.y), 1 + 1e-4f);
    // Numbers the quarter round the ear from 0 to 3: positive x with negative z gives 2. Four
    // different values mean that sounds came from each quarter.
    sides.insert((d.x > 0) * 2 + (d.z > 0));
  }
  // With the first by 4 seconds and the rest at most 3 apart, a minute holds about 19, so 15
  // leaves room.
  ASSERT_GE(frames.size(), 15u);
  EXPECT_GE(frames[0], 2u * 60 - 1) << "the first within the second half of firstDelay";
  EXPECT_LE(frames[0], 4u * 60 + 1);
  EXPECT_EQ(sides.size(), 4u) << "from every side";
}

TEST(Heartbeat, RisesWhileAHunterSeesThePlayerAndCalmsSlowlyAfter) {
  World w;
  auto* mom = w.CreateObject("Mom")->AddComponent<EnemyAIMom>();
  auto* vorna = w.CreateObject("Vorna")->AddComponent<EnemyAIVorna>();
  mom->SetEnabled(false);  // only their flags matter here
  vorna->SetEnabled(false);
  GameObject* heart = w.CreateObject("Heart");
  auto* source = heart->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = Clip("beat", 0.8f);
  auto* beat = heart->AddComponent<Heartbeat>();
  beat->Mom = Ref<EnemyAIMom>(mom);
  beat->Vorna = Ref<EnemyAIVorna>(vorna);
  // With no sighting yet, a second of steps must leave the source silent.
  Advance(w, 1);
  EXPECT_FALSE(source->isPlaying());

  struct Step {
    const char* what;
    bool mom, vorna;
    float seconds;
    float level;
  };
  // Each step starts from the level the last one left. 1.25 seconds of sight raise it by 0.5, so 2
  // more would pass 1 and are held there. Calming is slower: 4 seconds take off 0.5, and 9 seconds
  // are more than the 8 needed to fall from 1 to 0.
  const Step steps[] = {
      {"the mother sees: halfway up", true, false, 1.25f, 0.5f},
      {"racing", true, false, 2, 1},
      {"nobody sees: calming", false, false, 4, 0.5f},
      {"the old woman sees", false, true, 1.25f, 1},
      {"calm again", false, false, 9, 0},
  };
  for (const Step& s : steps) {
    mom->seeplayer = s.mom;
    vorna->seeplayer4 = s.vorna;
    Advance(w, s.seconds);
    EXPECT_NEAR(beat->level(), s.level, 0.02f) << s.what;
    EXPECT_NEAR(float(source->volume), beat->maxVolume * s.level, 0.02f) << s.what;
    // Pitch runs from 1 at rest to maxPitch at full level, so level 0.5 lies halfway between.
    EXPECT_NEAR(source->pitch, 1 + (beat->maxPitch - 1) * s.level, 0.02f) << s.what;
    // The source must really stop at level 0, not play on at no volume.
    EXPECT_EQ(source->isPlaying(), s.level > 0) << s.what;
  }
  // The old woman may be gone from the house: her empty reference is no sighting.
  w.Destroy(&vorna->gameObject());
  // Heartbeat now steps with one reference gone and the other still valid. The raw vorna pointer
  // must not be used from here on.
  Advance(w, 1);
  EXPECT_EQ(beat->level(), 0);
}

}  // namespace
