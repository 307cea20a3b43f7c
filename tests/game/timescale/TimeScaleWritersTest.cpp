// Everything in the game that writes the time scale, in one table: each writer from
// each state it can meet. A new writer adds its rows here.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/atmosphere/NightmareEffect.h"
#include "game/house/CodeGenerator.h"
#include "game/menu/ClickButtons.h"
#include "game/state/GameController.h"
#include "tests/game/enemies/StalkerWorld.h"

namespace ash::test {
namespace {

// Every writer in one small world, created and past its first frame.
struct Writers {
  Writers() {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* s = world.CreateObject("Slider", canvas);
    s->AddComponent<RectTransform>();
    pause = world.CreateObject("GameController")->AddComponent<GameController>();
    pause->SensivitySlider = s->AddComponent<Slider>();

    GameObject* loading = world.CreateObject("Loading");
    loading->SetActive(false);
    GameObject* start = world.CreateObject("Start");
    auto* click = start->AddComponent<AudioSource>();
    click->playOnAwake = false;
    click->clip = AudioClip::FromSamples(std::vector<float>(800, 0.0f), 8000, 1, "click");
    menu = start->AddComponent<ClickButtons>();
    menu->Loading = loading;

    auto* volume = world.CreateObject("PostProcessing")->AddComponent<PostProcessVolume>();
    nightmare = world.CreateObject("Nightmare")->AddComponent<NightmareEffect>();
    nightmare->postProcessVolume = volume;

    GameObject* panel = world.CreateObject("CodePanel");
    panel->SetActive(false);
    codePanel = world.CreateObject("Generator")->AddComponent<CodeGenerator>();
    codePanel->CodePlattaMenu = panel;
    world.Step(kDt);
  }
  void Run(float seconds) {
    for (int i = 0; i < int(seconds / kDt); ++i) world.Step(kDt);
  }
  void StartEpisode() { nightmare->StartSequence("ApplyNightmareEffect", nightmare->ApplyNightmareEffect()); }

  static constexpr float kDt = 1.0f / 60;
  World world;
  GameController* pause;
  ClickButtons* menu;
  NightmareEffect* nightmare;
  CodeGenerator* codePanel;
};

// The time scale after a death that began at this scale, once the menu is loaded.
float AfterDeath(float before) {
  hunters_test::StalkerWorld w(1, false);
  w.Frame();
  w.world.SetTimeScale(before);
  w.health->currentHealth = 0;
  w.Run(15);  // two waits of 3 scaled seconds, at half speed
  EXPECT_EQ(w.world.SceneName(), "Menu") << w.world.LastLoadError();
  return w.world.time().timeScale;
}

TEST(TimeScale, EveryWriterFromEveryStateItMeets) {
  struct Row {
    const char* writer;
    float before;
    std::function<void(Writers&)> write;  // on the small world of writers, or
    float after;
    std::function<float(float before)> own = {};  // a test ground of its own
  };
  const Row rows[] = {
      {"pause", 1, [](Writers& w) { w.pause->Stop(); }, 0},
      {"pause during a nightmare slow motion", 0.5f, [](Writers& w) { w.pause->Stop(); }, 0},
      {"resume", 0, [](Writers& w) { w.pause->Resume(); }, 1},
      {"resume ends a slow motion", 0.5f, [](Writers& w) { w.pause->Resume(); }, 1},
      {"main menu from the pause screen", 0, [](Writers& w) { w.pause->MainMenu(); }, 1},
      {"the menu's start", 0, [](Writers& w) { w.menu->Contunie(); }, 1},
      {"nightmare episode begins", 1, [](Writers& w) { w.StartEpisode(); }, 0.5f},
      {"nightmare episode begins while paused", 0, [](Writers& w) { w.StartEpisode(); }, 0},
      {"nightmare episode ends", 1,
       [](Writers& w) {
         w.StartEpisode();
         w.Run(20);  // ramp and hold: at most 8 scaled seconds
       },
       1},
      {"a paused nightmare episode stays paused", 1,
       [](Writers& w) {
         w.StartEpisode();
         w.world.SetTimeScale(0);
         w.Run(20);
       },
       0},
      {"nightmare reset", 0.5f, [](Writers& w) { w.nightmare->ResetEffects(); }, 1},
      {"nightmare reset while paused", 0, [](Writers& w) { w.nightmare->ResetEffects(); }, 0},
      {"death leaves for the menu at normal speed", 0.5f, {}, 1, AfterDeath},
      {"code panel opens", 1, [](Writers& w) { w.codePanel->OpenCodeMenu(); }, 0},
      {"code panel opens during a nightmare slow motion", 0.5f,
       [](Writers& w) { w.codePanel->OpenCodeMenu(); }, 0},
      {"code panel closes", 0, [](Writers& w) { w.codePanel->CloseCodeMenu(); }, 1},
      // The ending's write (1 before the menu, from a slowed clock) is held by the keys-and-ending tests.
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.writer);
    if (r.own) {
      EXPECT_EQ(r.own(r.before), r.after);
      continue;
    }
    Writers w;
    w.world.SetTimeScale(r.before);
    r.write(w);
    EXPECT_EQ(w.world.time().timeScale, r.after);
  }
}

}  // namespace
}  // namespace ash::test
