// The real "Menu" scene: what its first start stores, and what the house gets from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/enemies/EnemyEyeVorna.h"
#include "tests/support/Frames.h"
#include "tests/support/PrefsWorld.h"

namespace ash::test {
namespace {

// The menu after its first frame on a fresh store.
struct MenuRun : PrefsWorld {
  MenuRun() : PrefsWorld("menuscene") {
    std::string error;
    ash::Result<> loaded = world.LoadSceneNow("Menu");
    error = loaded.error();
    EXPECT_TRUE(loaded) << error;
    world.Step(kFrameTime);
  }
  Toggle& ToggleAt(const char* path) { return *world.FindByPath(path)->GetComponent<Toggle>(); }
};

TEST(MenuScene, TheFirstStartWithAnEmptyStoreShowsAndStoresTheDefaults) {
  LogCapture log;
  MenuRun m;
  EXPECT_TRUE(m.ToggleAt("/Canvas/Options/Difficulty/Level2").isOn);
  EXPECT_TRUE(m.ToggleAt("/Canvas/Options/Quality/Level1").isOn);
  EXPECT_FALSE(m.ToggleAt("/Canvas/Options/Nightmare").isOn);
  EXPECT_TRUE(m.ToggleAt("/Canvas/Options/Darker").isOn);
  EXPECT_TRUE(m.ToggleAt("/Canvas/Options/Vorna").isOn);
  const PreferenceStore saved = m.Saved();
  EXPECT_EQ(saved.GetInt("Difficulty"), 2);
  EXPECT_EQ(saved.GetInt("Quality"), 1);
  EXPECT_EQ(saved.GetInt("Darker"), 1);
  EXPECT_EQ(saved.GetInt("Vorna"), 1);
  // The fifth key is written too, and saved with the others' passes.
  EXPECT_EQ(m.world.prefs().GetInt("Nightmare", -1), 0);
  EXPECT_EQ(saved.GetInt("Nightmare", -1), 0);
  EXPECT_TRUE(m.world.FindByPath("/VornaPreview")->activeSelf());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(MenuScene, TogglesChangeWhatIsStoredAndThePreviewFollows) {
  MenuRun m;
  m.ToggleAt("/Canvas/Options/Vorna").SetIsOn(false);
  m.ToggleAt("/Canvas/Options/Nightmare").SetIsOn(true);
  m.ToggleAt("/Canvas/Options/Difficulty/Level4").SetIsOn(true);
  m.world.Step(kFrameTime);
  EXPECT_FALSE(m.world.FindByPath("/VornaPreview")->activeSelf()) << "the old woman leaves the menu";
  EXPECT_FALSE(m.ToggleAt("/Canvas/Options/Difficulty/Level2").isOn) << "one level at a time";
  const PreferenceStore saved = m.Saved();
  EXPECT_EQ(saved.GetInt("Vorna"), 0);
  EXPECT_EQ(saved.GetInt("Nightmare"), 1);
  EXPECT_EQ(saved.GetInt("Difficulty"), 4);
}

// The options take the stored choices as the menu opens, which is no press: the menu
// (also after a death) opens without a click, and a finger on an option clicks once.
TEST(MenuScene, TheMenuOpensSilentlyAndAPressedOptionClicks) {
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "levels stored" : "empty store");
    MenuRun m;
    if (stored) {
      m.world.prefs().SetInt("Difficulty", 4);
      m.world.prefs().SetInt("Nightmare", 1);
      ASSERT_TRUE(m.world.LoadSceneNow("Menu"));
      m.world.Step(kFrameTime);
      ASSERT_TRUE(m.ToggleAt("/Canvas/Options/Difficulty/Level4").isOn);
    }
    AudioRecorder& heard = m.world.GetSystem<AudioSystem>()->recorder();
    m.world.Step(kFrameTime);
    EXPECT_EQ(heard.Count(AudioEvent::Kind::Started, "/Canvas/Start"), 0u);
    m.ToggleAt("/Canvas/Options/Nightmare").OnPointerClick(PointerEvent{});
    m.world.Step(kFrameTime);
    EXPECT_EQ(heard.Count(AudioEvent::Kind::Started, "/Canvas/Start"), 1u);
    EXPECT_EQ(m.world.prefs().GetInt("Nightmare"), stored ? 0 : 1) << "the press also flipped it";
  }
}

// The old woman's view radius as the house sets it on creation from the stored level.
float HouseViewRadius(World& world) { return world.FindComponent<EnemyEyeVorna>()->viewRadius; }

TEST(MenuScene, StartOpensTheHouseAtTheMenusLevelTwo) {
  MenuRun m;
  m.world.SetTimeScale(0);
  m.world.FindByPath("/Canvas/Start")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_TRUE(m.world.FindByPath("/Canvas/Loading")->activeSelf());
  EXPECT_EQ(m.world.time().timeScale, 1);
  m.world.Step(kFrameTime);
  ASSERT_EQ(m.world.SceneName(), "Scene1") << m.world.LastLoadError();
  const float radius = HouseViewRadius(m.world);
  for (int level : {1, 2}) {
    World direct;
    direct.prefs().SetInt("Difficulty", level);
    std::string error;
    ash::Result<> loaded = direct.LoadSceneNow("Scene1");
    error = loaded.error();
    ASSERT_TRUE(loaded) << error;
    if (level == 1)
      EXPECT_NE(HouseViewRadius(direct), radius);
    else
      EXPECT_EQ(HouseViewRadius(direct), radius);
  }
}

}  // namespace
}  // namespace ash::test
