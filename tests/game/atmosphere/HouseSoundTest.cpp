// The house as the player hears it: Scene1 loaded headless with its mix captured, the
// way --record-audio records a run, and measured.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Slider.h"
#include "game/atmosphere/AmbientSounds.h"
#include "game/atmosphere/Heartbeat.h"
#include "game/atmosphere/SoundTakes.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "tests/support/Frames.h"
#include "tests/support/SoundMeasures.h"

using namespace ash;
using namespace ash::test;

namespace {

constexpr double kRate = AudioSystem::kOutputRate;

struct House {
  World world;
  AudioSystem& audio = *world.GetSystem<AudioSystem>();

  explicit House(bool capture = true) {
    Log::SetEchoToStderr(false);
    if (capture) {
      EXPECT_TRUE(audio.StartCapture());
    }
    std::string err;
    ash::Result<> loaded = world.LoadSceneNow("Scene1");
    err = loaded.error();
    EXPECT_TRUE(loaded) << err;
  }
  GameObject& Get(const std::string& path) {
    GameObject* o = world.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  // A hunter that does not see the player (nor quickens the heartbeat).
  void Blind(GameObject& h) {
    if (auto* mom = h.GetComponent<EnemyAIMom>()) mom->seeplayer = false;
    if (auto* vorna = h.GetComponent<EnemyAIVorna>()) vorna->seeplayer4 = false;
  }
  void Away(const std::string& hunter) {
    Blind(Get(hunter));
    Get(hunter).SetActive(false);
  }
  // A hunter that stands where she is put and only breathes: her eye is gone (its
  // sight tests run on as a sequence) and every behaviour on her but her voices is
  // off; the player's heart, which her patrol's sequence may still quicken, is quiet.
  void Still(const std::string& hunter, Vec3 at) {
    GameObject& h = Get(hunter);
    Blind(h);
    Get("/Player/CameraHolder/Camera/Heartbeat").SetActive(false);
    world.Destroy(&Get(hunter + "/Eye"));
    for (Behaviour* b : h.GetComponentsInChildren<Behaviour>(true))
      if (!dynamic_cast<AudioSource*>(b) && !dynamic_cast<SoundTakes*>(b)) b->SetEnabled(false);
    h.transform().SetPosition(at);
  }
  void PlayerAt(Vec3 at) { Get("/Player").transform().SetPosition(at); }
  // Runs the frames and returns the captured frame at which they began.
  size_t Run(float seconds) {
    const size_t at = audio.captured().size() / 2;
    for (int i = 0, n = int(std::lround(seconds / kFrameTime)); i < n; ++i) world.Step(kFrameTime);
    return at;
  }
};

// The quietest the house gets: with nobody about and even the music stopped, the
// room tone and the wind keep it above -60 dBFS.
TEST(HouseSound, StandingStillInTheHouseIsNeverDigitalSilence) {
  struct Case {
    const char* what;
    bool hunters, music;
  };
  for (const Case& c : {Case{"everything", true, true}, Case{"no hunters", false, true},
                        Case{"no hunters, no music", false, false}}) {
    House h;
    if (!c.hunters) {
      h.Away("/Mom");
      h.Away("/Vorna");
    }
    if (!c.music) h.Get("/Music").SetActive(false);
    const size_t from = h.Run(15);
    const std::vector<float> run(h.audio.captured().begin() + std::ptrdiff_t(2 * from),
                                 h.audio.captured().end());
    const double quietest = QuietestWindowDb(run, size_t(kRate / 20));
    EXPECT_GT(quietest, -60) << c.what;
    std::printf("[ measure  ] quietest 50 ms, %s: %.1f dBFS\n", c.what, quietest);
  }
}

// The mother breathing 5 m from the player in the corridor: once down the corridor in
// plain sight, once in the dining room behind the corridor's wall.
TEST(HouseSound, TheMotherBehindAWallIsQuieterAndDullerThanInSight) {
  auto hear = [](Vec3 mom) {
    House h;
    h.Away("/Vorna");
    h.Get("/Ambience").SetActive(false);  // her voice alone
    h.Get("/Music").SetActive(false);
    h.PlayerAt({-6.0f, 0.92f, 7.3f});
    h.Still("/Mom", mom);
    h.Run(0.5f);
    const size_t from = h.Run(6);
    const std::vector<float> mono = Channel(h.audio.captured(), 2, from);
    return std::pair{Rms(mono), SpectralCentroid(mono, kRate)};
  };
  auto [sightRms, sightCentroid] = hear({-1.0f, 0, 7.3f});
  auto [wallRms, wallCentroid] = hear({-6.0f, 0, 2.3f});
  EXPECT_LT(wallRms, 0.7 * sightRms);
  EXPECT_LT(wallCentroid, sightCentroid * 2 / 3);
  std::printf("[ measure  ] mother in sight %.1f dBFS, %.0f Hz; behind the wall %.1f dBFS, %.0f Hz\n",
              Db(sightRms), sightCentroid, Db(wallRms), wallCentroid);
}

TEST(HouseSound, AHunterToThePlayersLeftIsLouderInTheLeftEar) {
  House h;
  h.Away("/Vorna");
  h.Get("/Ambience").SetActive(false);
  h.Get("/Music").SetActive(false);
  h.PlayerAt({-6.0f, 0.92f, 7.3f});
  h.Still("/Mom", {-6.6f, 0, 7.3f});
  const size_t from = h.Run(4);
  const double left = Rms(Channel(h.audio.captured(), 0, from)),
               right = Rms(Channel(h.audio.captured(), 1, from));
  EXPECT_GT(left, 2 * right);
  std::printf("[ measure  ] mother on the left: left %.1f dBFS, right %.1f dBFS\n", Db(left), Db(right));
}

// A clap 2 m ahead of the player in rooms of each kind: the stone cellar and the tiled
// bathroom ring longest, the corridor longer than the wooden bedroom.
TEST(HouseSound, TheRoomsRingEachTheirOwnWay) {
  auto tail = [](Vec3 player, const char* room) {
    House h;
    h.Away("/Mom");
    h.Away("/Vorna");
    h.Get("/Ambience").SetActive(false);
    h.Get("/Music").SetActive(false);
    h.PlayerAt(player);
    h.Run(2.5f);  // the room's reverb has faded in
    EXPECT_TRUE(h.audio.room()) << room;
    GameObject* clap = h.world.CreateObject("Clap");
    clap->transform().SetPosition(player + Vec3{0, 0.6f, 2});
    auto* s = clap->AddComponent<AudioSource>();
    s->spatial = true;
    std::vector<float> burst(1440);  // 30 ms of noise
    uint32_t x = 1;
    for (float& v : burst) v = float((x = x * 1664525u + 1013904223u) >> 8) / float(1 << 24) - 0.5f;
    s->clip = AudioClip::FromSamples(burst, 48000);
    s->Play();
    const size_t from = h.Run(3);
    const std::vector<float>& all = h.audio.captured();
    return DecaySeconds(all, from, Db(Peak(Channel(all, 2, from))) - 40, kRate);
  };
  const double bathroom = tail({-3.0f, 3.92f, 3.0f}, "bathroom"),
               bedroom = tail({-7.5f, 3.92f, 2.0f}, "bedroom"),
               corridor = tail({-8.5f, 0.92f, 7.3f}, "corridor"),
               cellar = tail({2.5f, -2.08f, 5.0f}, "cellar");
  EXPECT_GT(bathroom, bedroom * 1.3);
  EXPECT_GT(cellar, corridor * 1.3);
  EXPECT_GT(corridor, bedroom * 1.3);
  std::printf(
      "[ measure  ] 40 dB down after the clap: bathroom %.2f s, cellar %.2f s, corridor %.2f s, bedroom %.2f "
      "s\n",
      bathroom, cellar, corridor, bedroom);
}

// Every source of the house at once, both hunters at the player's side.
TEST(HouseSound, EverySourcePlayingAtOnceStaysUnderMinusOneDecibel) {
  House h;
  h.PlayerAt({5.0f, 0.92f, 3.0f});
  h.Still("/Mom", {5.6f, 0, 3.7f});
  h.Still("/Vorna", {4.4f, 0, 3.7f});
  h.Get("/Mom/Head/MomHunting").SetActive(true);
  h.Get("/Vorna/Arrow").SetActive(true);
  GameObject& heart = h.Get("/Player/CameraHolder/Camera/Heartbeat");
  heart.SetActive(true);
  heart.GetComponent<Heartbeat>()->SetEnabled(false);  // the beat at full volume, not following a sighting
  int playing = 0;
  for (GameObject* root : h.world.Roots())
    for (AudioSource* s : root->GetComponentsInChildren<AudioSource>()) {
      if (auto* amb = s->GetComponent<AmbientSounds>(); amb && !s->clip) s->clip = amb->clips.front();
      if (!s->clip) continue;
      s->volume = 1;
      s->loop = true;
      s->Play();
      ++playing;
    }
  EXPECT_GE(playing, 12);
  const size_t from = h.Run(3);
  const float peak = Peak(Channel(h.audio.captured(), 0, from)),
              peakR = Peak(Channel(h.audio.captured(), 1, from));
  EXPECT_LT(std::max(peak, peakR), std::pow(10.0f, -1.0f / 20));
  std::printf("[ measure  ] %d sources at once: peak %.2f dBFS\n", playing, Db(std::max(peak, peakR)));
}

// The pause screen's volume slider turns the whole house down, room tone included.
TEST(HouseSound, ThePauseScreensVolumeSliderSetsTheLevelOfTheWholeMix) {
  House h;
  h.Away("/Mom");
  h.Away("/Vorna");
  h.Get("/Canvas/StopMenu").SetActive(true);
  const size_t full = h.Run(2);
  const double before = Rms(Channel(h.audio.captured(), 2, full));
  h.Get("/Canvas/StopMenu/VolumeSlider").GetComponent<Slider>()->SetValue(0.25f);
  EXPECT_FLOAT_EQ(h.world.prefs().GetFloat(AudioSystem::kVolumeKey), 0.25f);
  h.Run(0.1f);
  const size_t quiet = h.Run(2);
  const double after = Rms(Channel(h.audio.captured(), 2, quiet));
  EXPECT_NEAR(after / before, 0.25, 0.08);
}

// Without a capture nothing is mixed, yet every start and end is on record.
TEST(HouseSound, AHeadlessRunThatRecordsNothingMixesNothingButSeesEveryStart) {
  House h(false);
  h.Run(2);
  EXPECT_FALSE(h.audio.mixing());
  EXPECT_EQ(h.audio.recorder().Count(AudioEvent::Kind::Started, "/Ambience/RoomTone"), 1u);
  EXPECT_GT(h.audio.recorder().Count(AudioEvent::Kind::Started, "/Mom/Head/MomWalk"), 0u);
  EXPECT_TRUE(h.audio.captured().empty());
}

}  // namespace
