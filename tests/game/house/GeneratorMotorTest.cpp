// The generator starting once fuelled: on a small world, how the hum takes over from the
// start-up through a pause, a slow motion and sound held by a lost focus; in the real
// house, fuelled by the use control, heard at the generator and less so further off,
// until the house ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/house/CodeGenerator.h"
#include "game/house/GeneratorMotor.h"
#include "game/player/InventoryController.h"
#include "game/state/GameController.h"
#include "tests/support/Frames.h"
#include "tests/support/SoundMeasures.h"

namespace ash::test {
namespace {

constexpr float kStartUpSeconds = 2.0f, kCrossfade = 0.3f;

struct MotorWorld {
  MotorWorld() {
    GameObject* generator = world.CreateObject("Generator");
    code = generator->AddComponent<CodeGenerator>();
    GameObject* start = world.CreateObject("StartUp", generator);
    startUp = start->AddComponent<AudioSource>();
    startUp->playOnAwake = false;
    startUp->slows = true;
    startUp->clip = AudioClip::FromSamples(std::vector<float>(size_t(kStartUpSeconds * 48000), 0.1f), 48000);
    GameObject* running = world.CreateObject("Hum", generator);
    running->SetActive(false);
    hum = running->AddComponent<AudioSource>();
    hum->loop = true;
    hum->slows = true;
    hum->volume = 0.5f;
    hum->clip = AudioClip::FromSamples(std::vector<float>(4800, 0.1f), 48000);
    motor = generator->AddComponent<GeneratorMotor>();
    motor->Generator = code;
    motor->StartUp = startUp;
    motor->Hum = hum;
    motor->crossfade = kCrossfade;
  }
  World world;
  AudioSystem& audio = *world.GetSystem<AudioSystem>();
  CodeGenerator* code;
  AudioSource* startUp;
  AudioSource* hum;
  GeneratorMotor* motor;
};

// When the hum starts after fuelling: under the start-up's last crossfade seconds, low,
// reaching its own level as the start-up ends; the start-up's clock sets the time.
TEST(GeneratorMotor, TheHumTakesOverAtTheStartUpsEndByItsOwnClock) {
  struct Case {
    const char* what;
    std::function<void(MotorWorld&)> during;  // done just after fuelling
    std::function<void(MotorWorld&)> after;   // done 4 s later
    float humFrom, humTo;                     // seconds after fuelling the hum may start within
  };
  auto none = [](MotorWorld&) {};
  const Case cases[] = {
      {"running", none, none, kStartUpSeconds - kCrossfade - 0.05f, kStartUpSeconds - kCrossfade + 0.05f},
      // Sound runs on unscaled time: the pause screen or the code panel leaves every
      // source of the house playing, this pair too.
      {"time stopped (pause screen)", [](MotorWorld& m) { m.world.SetTimeScale(0); }, none,
       kStartUpSeconds - kCrossfade - 0.05f, kStartUpSeconds - kCrossfade + 0.05f},
      {"slow motion: the start-up drags an octave down", [](MotorWorld& m) { m.world.SetTimeScale(0.5f); },
       none, 1.6f * (kStartUpSeconds - kCrossfade), 2.1f * (kStartUpSeconds - kCrossfade)},
      {"sound held (focus lost) until resumed", [](MotorWorld& m) { m.audio.Pause(); },
       [](MotorWorld& m) { m.audio.Resume(); }, 4 + kStartUpSeconds - kCrossfade - 0.05f,
       4 + kStartUpSeconds - kCrossfade + 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotorWorld m;
    Simulate(m.world, 1);
    EXPECT_FALSE(m.startUp->isPlaying() || m.hum->isPlaying()) << "nothing before fuelling";
    m.code->gasCanPutted = true;
    c.during(m);
    float humAt = -1, elapsed = 0;
    for (int f = 0; f < 10 * 60; ++f) {
      if (f == 4 * 60) c.after(m);
      m.world.Step(kFrameTime);
      elapsed += kFrameTime;
      if (humAt < 0 && m.hum->isPlaying()) {
        humAt = elapsed;
        EXPECT_TRUE(m.startUp->isPlaying()) << "rising under the start-up's end";
        EXPECT_LT(float(m.hum->volume), 0.2f);
      }
    }
    EXPECT_GE(humAt, c.humFrom);
    EXPECT_LE(humAt, c.humTo);
    EXPECT_FALSE(m.startUp->isPlaying());
    EXPECT_TRUE(m.hum->isPlaying());
    EXPECT_FLOAT_EQ(float(m.hum->volume), 0.5f) << "its own level once the start-up is over";
    EXPECT_TRUE(m.motor->running);
  }
}

// Without a start-up sound the hum starts at once, at its level; a second can changes
// nothing.
TEST(GeneratorMotor, WithoutAStartUpTheHumStartsAtOnceAndRunsOn) {
  MotorWorld m;
  m.motor->StartUp = nullptr;
  m.code->gasCanPutted = true;
  m.world.Step(kFrameTime);
  EXPECT_TRUE(m.hum->isPlaying());
  EXPECT_FLOAT_EQ(float(m.hum->volume), 0.5f);
  m.code->gasCanPutted = false;  // nothing turns it off
  Simulate(m.world, 2);
  EXPECT_TRUE(m.hum->isPlaying());
}

// The real house, nobody else in it and the music and the air off, so what the ear
// takes is the generator alone: silent until the can goes in by the use control, then
// the start-up and the hum, at the generator and, quieter, across the boiler room.
TEST(GeneratorMotor, InTheHouseTheFuelledGeneratorIsHeardAndFallsOffWithDistance) {
  Log::SetEchoToStderr(false);
  World world;
  AudioSystem& audio = *world.GetSystem<AudioSystem>();
  ASSERT_TRUE(audio.StartCapture());
  world.prefs().SetInt("FirstRunHint", 1);
  Result<> loaded = world.LoadSceneNow("Scene1");
  ASSERT_TRUE(loaded) << loaded.error();
  for (const char* path : {"/Mom", "/Vorna", "/Ilvane", "/IlvaneCrawler", "/Ambience", "/Music"})
    if (GameObject* o = world.FindByPath(path)) o->SetActive(false);
  GameObject* player = world.FindByPath("/Player");
  GameObject* camera = world.FindByPath("/Player/CameraHolder/Camera");
  GameObject* tank = world.FindByPath("/Generator/Tank");
  auto* generator = world.FindComponent<CodeGenerator>();
  ASSERT_TRUE(player && camera && tank && generator);
  for (const char* path : {"/Generator/StartUp", "/Generator/Hum"})
    EXPECT_TRUE(world.FindByPath(path)->GetComponent<AudioSource>()->slows)
        << path << ": drags in a nightmare's slow motion like the house's other sounds";
  const Vec3 aim = tank->transform().TransformPoint(tank->GetComponent<BoxCollider>()->center);
  auto standAt = [&](Vec3 at) {
    player->transform().SetPosition(at);
    camera->transform().LookAt(aim, Vec3::Up());
  };
  auto level = [&](float seconds) {
    const size_t from = audio.captured().size() / 2;
    Simulate(world, seconds);
    return Db(Rms(Channel(audio.captured(), 2, from)));
  };

  standAt({1.2f, -2.05f, 12.2f});
  Simulate(world, 1);  // the sources the scene woke with fade out, the player lands
  const double before = level(2);
  auto* use = world.FindByPath("/Canvas/Controls/HandButton")->GetComponent<Button>();
  use->onClick.Invoke();
  EXPECT_FALSE(generator->gasCanPutted) << "no can in hand";
  world.FindComponent<InventoryController>()->HaveBensin = true;
  standAt({1.2f, -2.05f, 12.2f});
  use->onClick.Invoke();
  ASSERT_TRUE(generator->gasCanPutted);
  const double startUp = level(2);
  Simulate(world, 1);               // the hum alone
  standAt({1.2f, -2.05f, 11.45f});  // 2 m off
  Simulate(world, 0.5f);
  const double near = level(3);
  standAt({4.4f, -2.05f, 9.5f});  // the boiler room's far corner, 5 m off
  Simulate(world, 0.5f);
  const double far = level(3);
  std::printf(
      "[ measure  ] generator: before fuelling %.1f dBFS, starting %.1f, running 2 m %.1f, 5 m %.1f\n",
      before, startUp, near, far);
  EXPECT_LT(before, -80) << "silent before the can goes in";
  EXPECT_GT(startUp, -40);
  EXPECT_GT(near, -40);
  EXPECT_LT(far, near - 2);
  EXPECT_GT(far, -60) << "still heard";

  // It runs on to the end of the house, like the room tone: leaving for the menu (as
  // death and the ending do) stops it with the scene.
  world.FindComponent<GameController>()->MainMenu();
  Simulate(world, 0.2f);
  EXPECT_FALSE(world.FindByPath("/Generator"));
  EXPECT_EQ(audio.recorder().Count(AudioEvent::Kind::Stopped, "/Generator/Hum"), 1u);
  EXPECT_EQ(audio.recorder().Count(AudioEvent::Kind::Started, "/Generator/Hum"), 1u);
}

}  // namespace
}  // namespace ash::test
