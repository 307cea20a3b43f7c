/*
 * Checks how GameController ties a slider, the "Sen" preference and the world's time scale
 * together. Each test builds a PauseWorld, a bare world with one slider and one controller, and
 * steps it by hand. The stored value reaches the slider, and the slider's value the store, only as
 * frames run, while Stop, Resume and MainMenu take effect at the call.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/state/GameController.h"

namespace ash::test {
namespace {

struct PauseWorld {
  explicit PauseWorld(float minValue = 10, float maxValue = 120) {
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* s = world.CreateObject("SensitivitySlider", canvas);
    s->AddComponent<RectTransform>();
    slider = s->AddComponent<Slider>();
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    controller = world.CreateObject("GameController")->AddComponent<GameController>();
    controller->SensivitySlider = slider;
  }
  void Frame() { world.Step(1.0f / 60); }
  World world;
  Slider* slider;
  GameController* controller;
};

TEST(GameController, TheSliderStartsFromTheStoredSenAndWritesItBackEveryFrame) {
  struct Case {
    const char* what;
    bool stored;
    float storedValue, minValue, maxValue, expected;
  };
  // With nothing stored the value starts at 65 and is then held to the slider's range. 65 is also
  // the middle of 10 to 120, but the 10 to 50 case ends at 50, not 30, which rules out a midpoint.
  const Case cases[] = {
      {"fresh install", false, 0, 10, 120, 65},
      {"stored value", true, 30, 10, 120, 30},
      {"clamped by the slider's range", true, 200, 10, 120, 120},
      {"fresh install, narrow range", false, 0, 10, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PauseWorld t(c.minValue, c.maxValue);
    if (c.stored) t.world.prefs().SetFloat("Sen", c.storedValue);
    t.Frame();
    EXPECT_FLOAT_EQ(t.slider->value, c.expected);
    // The fallback of -1 lies outside both ranges, so a key that was never written fails here.
    EXPECT_FLOAT_EQ(t.world.prefs().GetFloat("Sen", -1), c.expected);
    EXPECT_FALSE(t.controller->menuEnabled);
  }
}

TEST(GameController, PauseResumeAndTheSliderWhilePaused) {
  PauseWorld t;
  t.Frame();
  t.controller->Stop();
  EXPECT_TRUE(t.controller->menuEnabled);
  EXPECT_EQ(t.world.time().timeScale, 0);
  t.controller->Stop();  // again: no change
  EXPECT_TRUE(t.controller->menuEnabled);
  t.slider->SetValue(90);
  t.Frame();
  EXPECT_FLOAT_EQ(t.world.prefs().GetFloat("Sen"), 90) << "written while paused";
  t.controller->Resume();
  EXPECT_FALSE(t.controller->menuEnabled);
  EXPECT_EQ(t.world.time().timeScale, 1);
}

TEST(GameController, ResumeEndsASlowMotionEarly) {
  PauseWorld t;
  t.Frame();
  // Resume sets the scale to 1 rather than bringing back the 0.5 that ran before Stop.
  t.world.SetTimeScale(0.5f);
  t.controller->Stop();
  t.controller->Resume();
  EXPECT_EQ(t.world.time().timeScale, 1);
}

TEST(GameController, MainMenuRestoresTheTimeScaleAndLoadsTheMenu) {
  PauseWorld t;
  t.Frame();
  t.controller->Stop();
  t.controller->MainMenu();
  EXPECT_FALSE(t.controller->menuEnabled);
  EXPECT_EQ(t.world.time().timeScale, 1);
  // The flag and the time scale must be right before this step, the new scene only after it.
  t.Frame();
  EXPECT_EQ(t.world.SceneName(), "Menu") << t.world.LastLoadError();
  EXPECT_EQ(t.world.Find("GameController"), nullptr);
}

TEST(GameController, WithoutTheSliderEachFrameReportsIt) {
  PauseWorld t;
  // Cleared before the first frame, so no earlier frame can have written "Sen".
  t.controller->SensivitySlider.Reset();
  LogCapture log;
  t.Frame();
  t.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SensivitySlider"));
  EXPECT_FALSE(t.world.prefs().HasKey("Sen"));
  t.controller->Stop();  // the buttons still work
  EXPECT_EQ(t.world.time().timeScale, 0);
}

}  // namespace
}  // namespace ash::test
