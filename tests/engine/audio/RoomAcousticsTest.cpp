// What the listener hears of the house: walls that muffle, rooms that ring, the
// master volume and the playback rate, measured on the rendered mix.
#include <gtest/gtest.h>

#include <random>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ReverbPreset.h"
#include "engine/audio/ReverbZone.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/support/Frames.h"
#include "tests/support/SoundMeasures.h"

using namespace ash;
using namespace ash::test;

namespace {

constexpr double kRate = AudioSystem::kOutputRate;

// The fixed seed gives every call with the same arguments identical samples, so two rooms can be
// compared without luck in the noise deciding the result.
AudioClipPtr Noise(float seconds, float level) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-level, level);
  std::vector<float> s(size_t(seconds * 48000));
  for (float& v : s) v = u(rng);
  return AudioClip::FromSamples(std::move(s), 48000, 1, "noise");
}

// One world per measurement, with a listener where new objects start and the mix captured from the
// first step. A test places speakers, walls and zones, calls Run to let things settle, then calls
// it again and measures from the frame it returns. Members initialise in declaration order, so
// world has to stay first: audio and ears are both taken from it.
struct Room {
  World world;
  AudioSystem& audio = *world.GetSystem<AudioSystem>();
  GameObject* ears = world.CreateObject("Camera");
  Room() {
    ears->AddComponent<AudioListener>();
    // A constructor cannot hold a fatal ASSERT, so a capture that fails to start is recorded as a
    // failure and the test goes on.
    EXPECT_TRUE(audio.StartCapture());
  }
  // Starts the clip at once, so whatever the sound should meet from its first frame, such as a
  // faded-in reverb, must be set up and run beforehand.
  AudioSource* Speaker(Vec3 at, AudioClipPtr clip, bool loop = true) {
    GameObject* o = world.CreateObject("Speaker");
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<AudioSource>();
    s->spatial = true;
    s->minDistance = 1;
    s->maxDistance = 30;
    s->loop = loop;
    s->clip = std::move(clip);
    s->Play();
    return s;
  }
  void Wall(Vec3 at, Vec3 size) {
    GameObject* o = world.CreateObject("Wall");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>()->size = size;
  }
  void Zone(const std::string& preset) {
    auto* z = world.CreateObject(preset)->AddComponent<ReverbZone>();
    z->preset = preset;
    z->size = {10, 4, 10};
  }
  // Steps the world and returns the stereo frame at which this stretch begins, not where it ends;
  // callers pass it on as the start of what they measure, or drop it when only settling.
  size_t Run(float seconds) {
    // Captured samples are interleaved left and right, so half their count is the number of
    // frames.
    const size_t at = audio.captured().size() / 2;
    // Rounded, because a float division can land just under a whole number and truncating would
    // lose a step.
    for (int i = 0, n = int(std::lround(seconds / kFrameTime)); i < n; ++i) world.Step(kFrameTime);
    return at;
  }
};

// The same noise 5 m ahead, once in the open and once behind a wall: behind it, it
// is quieter and its spectrum sinks by more than a third.
TEST(RoomAcoustics, AWallBetweenSourceAndListenerMakesItQuieterAndDuller) {
  auto hear = [](bool wall) {
    Room r;
    // The wall fills z from 2.4 to 2.6 and x from -3 to 3, squarely across the straight line to
    // the speaker at z 5.
    if (wall) r.Wall({0, 0, 2.5f}, {6, 4, 0.2f});
    AudioSource* s = r.Speaker({0, 0, 5}, Noise(2, 0.3f));
    r.Run(0.5f);  // the muffling has settled
    EXPECT_NEAR(s->occlusion(), wall ? 0.5f : 0.0f, 0.01f);
    const size_t from = r.Run(1);
    const std::vector<float> mono = Channel(r.audio.captured(), 2, from);
    return std::pair{Rms(mono), SpectralCentroid(mono, kRate)};
  };
  auto [openRms, openCentroid] = hear(false);
  auto [wallRms, wallCentroid] = hear(true);
  EXPECT_LT(wallRms, 0.7 * openRms);
  EXPECT_LT(wallCentroid, openCentroid * 2 / 3) << openCentroid << " Hz in the open, " << wallCentroid;
}

// The speaker's own body and the listener's are not walls; two walls muffle more than one.
TEST(RoomAcoustics, OnlyWhatStandsBetweenCountsAsAWall) {
  struct Case {
    const char* what;
    bool ownBody, twoWalls;
    float occlusion;
  };
  // Each wall adds a half: none gives 0, one 0.5 and two 1. The body case has a box round the
  // speaker itself, from z 5.5 to 6.5, which the line to its centre must enter, yet it counts for
  // nothing.
  const Case cases[] = {
      {"own body", true, false, 0}, {"one wall", false, false, 0.5f}, {"two walls", false, true, 1}};
  for (const Case& c : cases) {
    Room r;
    AudioSource* s = r.Speaker({0, 0, 6}, Noise(1, 0.1f));
    if (c.ownBody)
      s->gameObject().AddComponent<BoxCollider>()->size = {1, 2, 1};
    else
      r.Wall({0, 0, 2}, {6, 4, 0.2f});
    if (c.twoWalls) r.Wall({0, 0, 4}, {6, 4, 0.2f});
    r.Run(0.6f);
    EXPECT_NEAR(s->occlusion(), c.occlusion, 0.01f) << c.what;
  }
}

// A click in a tiled bathroom rings on longer than the same click in a wooden room.
TEST(RoomAcoustics, BathroomReverbTailIsLongerThanTheWoodenRooms) {
  auto tail = [](const std::string& preset) {
    Room r;
    r.Zone(preset);
    r.Run(2);  // the room's reverb has faded in
    EXPECT_EQ(r.audio.room(), ReverbPreset::Find(preset));
    // Played once and not looped, after two silent seconds, so the capture from here on holds just
    // the click and its tail.
    r.Speaker({0, 0, 3}, Noise(0.05f, 0.8f), false);
    const size_t from = r.Run(0.1f);
    // The start frame was taken before this run, so the measured stretch covers the click and
    // about three seconds of decay.
    r.Run(3);
    return DecaySeconds(r.audio.captured(), from, -60, kRate);
  };
  const double bathroom = tail("Bathroom"), wooden = tail("WoodenRoom");
  EXPECT_GT(bathroom, wooden * 1.4) << bathroom << " s against " << wooden << " s";
  // The click alone lasts 0.05 s, so a wooden room without a tail would fail here instead of
  // making the ratio above trivially true.
  EXPECT_GT(wooden, 0.1);
}

TEST(RoomAcoustics, TheSmallestZoneRoundTheListenerIsTheRoomAndUnknownRoomsFailTheLoad) {
  Room r;
  auto* hall = r.world.CreateObject("Hall")->AddComponent<ReverbZone>();
  hall->preset = "Corridor";
  hall->size = {20, 4, 20};
  auto* cupboard = r.world.CreateObject("Cupboard")->AddComponent<ReverbZone>();
  cupboard->preset = "WoodenRoom";
  cupboard->size = {2, 3, 2};
  cupboard->transform().SetPosition({5, 0, 0});
  r.Run(0.1f);
  EXPECT_EQ(r.audio.room(), ReverbPreset::Find("Corridor"));
  // Inside both zones now: the cupboard spans x 4 to 6 and z -1 to 1, the hall 10 either way. The
  // smaller one has to win, though it was created second.
  r.ears->transform().SetPosition({5, 0, 0.5f});
  r.Run(0.1f);
  EXPECT_EQ(r.audio.room(), ReverbPreset::Find("WoodenRoom"));
  // Outside both zones there is no room at all, rather than the last one lingering.
  r.ears->transform().SetPosition({50, 0, 0});
  r.Run(0.1f);
  EXPECT_EQ(r.audio.room(), nullptr);

  World w;
  std::string err;
  ash::Result<> loaded = w.LoadSceneFromJson(
      R"({"objects":[{"name":"Loft","components":[{"type":"ReverbZone","fields":{"preset":"Attic"}}]}]})",
      "loft.json");
  err = loaded.error();
  EXPECT_FALSE(loaded);
  // The message must name the file, the object, the field and the bad value, then begin a list of
  // known rooms; the match stops at the first name, so the rest of the list may change.
  EXPECT_NE(err.find("loft.json: /Loft: ReverbZone.preset: unknown room 'Attic' (Bathroom"),
            std::string::npos)
      << err;
}

TEST(RoomAcoustics, MasterVolumeScalesTheWholeMix) {
  struct Case {
    float stored;
    float gain;
  };
  // Stored values outside 0 to 1 are clamped: 3 plays like 1, and -1 is silent instead of turning
  // the wave over.
  const Case cases[] = {{1, 1}, {0.5f, 0.5f}, {0, 0}, {3, 1}, {-1, 0}};
  for (const Case& c : cases) {
    Room r;
    r.world.prefs().SetFloat(AudioSystem::kVolumeKey, c.stored);
    auto* music = r.world.CreateObject("Music")->AddComponent<AudioSource>();
    // A constant level makes the peak of any stretch equal the gain times 0.5, wherever in the
    // clip it is read.
    music->clip = AudioClip::FromSamples(std::vector<float>(48000, 0.5f), 48000);
    music->Play();
    r.Run(0.1f);
    EXPECT_NEAR(r.audio.lastPeakLeft(), 0.5f * c.gain, 1e-4f) << c.stored;
  }
}

// Head-related rendering still puts a source on the left in the left ear.
TEST(RoomAcoustics, TheHrtfPreferenceTurnsHeadRelatedRenderingOnAndOff) {
  Room r;
  r.Speaker({-3, 0, 0}, Noise(2, 0.3f));
  r.Run(0.2f);
  EXPECT_FALSE(r.audio.hrtf());
  // Changed while the speaker plays: the preference has to take effect on a running mix, without a
  // restart.
  r.world.prefs().SetInt(AudioSystem::kHrtfKey, 1);
  r.Run(0.2f);
  EXPECT_TRUE(r.audio.hrtf());
  const size_t from = r.Run(0.5f);
  EXPECT_GT(Rms(Channel(r.audio.captured(), 0, from)), 2 * Rms(Channel(r.audio.captured(), 1, from)));
  // A stored value of 2 counts as off, just like no value.
  r.world.prefs().SetInt(AudioSystem::kHrtfKey, 2);
  r.Run(0.1f);
  EXPECT_FALSE(r.audio.hrtf());
}

TEST(RoomAcoustics, PitchSetsThePaceOfTheClipAndItsEnd) {
  struct Case {
    float pitch;
    float endsAfter;
  };
  // The clip is 24000 samples at 48000 a second, half a second at pitch 1; doubling the pitch
  // halves that to 0.25 s and halving it gives 1 s.
  const Case cases[] = {{1, 0.5f}, {2, 0.25f}, {0.5f, 1}};
  for (const Case& c : cases) {
    Room r;
    auto* s = r.world.CreateObject("Breath")->AddComponent<AudioSource>();
    s->clip = AudioClip::FromSamples(std::vector<float>(24000, 0.2f), 48000);
    s->pitch = c.pitch;
    s->Play();
    // Stops two steps short of the expected end, and the later run goes one step past it, so the
    // end is pinned to a window of three steps.
    r.Run(c.endsAfter - 2 * kFrameTime);
    EXPECT_TRUE(s->isPlaying()) << c.pitch;
    EXPECT_NEAR(r.audio.lastPeakLeft(), 0.2f, 1e-4f) << c.pitch;  // still sounding in the mix
    r.Run(3 * kFrameTime);
    EXPECT_FALSE(s->isPlaying()) << c.pitch;
  }
}

}  // namespace
