/*
 * Drives the menu's button handler in a small world without a menu scene, calling its methods
 * directly and checking the sound, loading object, time scale, scene and quit request. The
 * fixture's first step must come before any click.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/menu/ClickButtons.h"

namespace ash::test {
namespace {

struct MenuWorld {
  MenuWorld() {
    loading = world.CreateObject("Loading");
    loading->SetActive(false);
    GameObject* start = world.CreateObject("Start");
    source = start->AddComponent<AudioSource>();
    source->playOnAwake = false;
    // 4000 silent samples at 8000 per second last half a second, so the clip is still playing when
    // a test asks right after the click.
    source->clip = AudioClip::FromSamples(std::vector<float>(4000, 0.0f), 8000, 1, "click");
    buttons = start->AddComponent<ClickButtons>();
    buttons->Loading = loading;
    world.Step(1.0f / 60);
  }
  World world;
  GameObject* loading;
  AudioSource* source;
  ClickButtons* buttons;
};

TEST(ClickButtons, StartShowsLoadingRestoresTimeAndLoadsTheHouse) {
  MenuWorld t;
  EXPECT_EQ(t.buttons->SoundEffect.Get(), t.source) << "found on its own object";
  // Time is stopped first, so the scale of 1 below can only come from Contunie.
  t.world.SetTimeScale(0);
  t.buttons->Contunie();
  EXPECT_TRUE(t.source->isPlaying());
  EXPECT_TRUE(t.loading->activeSelf());
  EXPECT_EQ(t.world.time().timeScale, 1);
  // The new scene is checked only after another step.
  t.world.Step(1.0f / 60);
  EXPECT_EQ(t.world.SceneName(), "Scene1") << t.world.LastLoadError();
}

TEST(ClickButtons, ClickSoundAndQuit) {
  MenuWorld t;
  t.buttons->ClickSound();
  EXPECT_TRUE(t.source->isPlaying());
  EXPECT_FALSE(t.world.QuitRequested());
  t.buttons->Quit();
  EXPECT_TRUE(t.world.QuitRequested());
}

TEST(ClickButtons, WithoutAnAudioSourceTheButtonReportsIt) {
  World world;
  auto* buttons = world.CreateObject("Start")->AddComponent<ClickButtons>();
  world.Step(1.0f / 60);
  EXPECT_THROW(buttons->ClickSound(), MissingReferenceError);
}

}  // namespace
}  // namespace ash::test
