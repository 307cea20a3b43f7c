#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Button.h"
#include "game/state/BackKeyPause.h"
#include "game/state/GameController.h"

namespace ash::test {
namespace {

// The pause and resume buttons as the house binds them: pause also shows the screen,
// resume also hides it.
struct BackWorld {
  BackWorld() {
    controller = world.CreateObject("GameController")->AddComponent<GameController>();
    controller->SetEnabled(false);  // its slider is not part of this
    stopMenu = world.CreateObject("StopMenu");
    stopMenu->SetActive(false);
    pause = world.CreateObject("PauseButton")->AddComponent<Button>();
    pause->onClick.AddListener([this] {
      controller->Stop();
      stopMenu->SetActive(true);
    });
    resume = world.CreateObject("Resume", stopMenu)->AddComponent<Button>();
    resume->onClick.AddListener([this] {
      controller->Resume();
      stopMenu->SetActive(false);
    });
    auto* back = world.CreateObject("Back")->AddComponent<BackKeyPause>();
    back->PauseButton = pause;
    back->ResumeButton = resume;
    back->StopMenu = stopMenu;
    world.Step(1.0f / 60);
  }
  void Back() {
    world.GetSystem<TouchInput>()->PressBack();
    world.Step(1.0f / 60);
  }
  World world;
  GameController* controller;
  GameObject* stopMenu;
  Button* pause;
  Button* resume;
};

TEST(BackKeyPause, TheBackKeyPausesAndThenResumesAsTheButtonsWould) {
  BackWorld t;
  t.Back();
  EXPECT_TRUE(t.controller->menuEnabled);
  EXPECT_TRUE(t.stopMenu->activeSelf());
  EXPECT_EQ(t.world.time().timeScale, 0);
  t.world.Step(1.0f / 60);
  EXPECT_TRUE(t.controller->menuEnabled) << "one press acts once";
  t.Back();
  EXPECT_FALSE(t.controller->menuEnabled);
  EXPECT_FALSE(t.stopMenu->activeSelf());
  EXPECT_EQ(t.world.time().timeScale, 1);
}

TEST(BackKeyPause, LosingTheScreenPausesButNeverResumes) {
  BackWorld t;
  auto* input = t.world.GetSystem<TouchInput>();
  for (int i = 0; i < 2; ++i) {
    input->RequestPause();
    t.world.Step(1.0f / 60);
    EXPECT_TRUE(t.controller->menuEnabled) << "request " << i;
    EXPECT_EQ(t.world.time().timeScale, 0);
  }
  // Back still resumes, and a request in the same frame as back does not undo it.
  input->RequestPause();
  t.Back();
  EXPECT_FALSE(t.controller->menuEnabled);
}

TEST(BackKeyPause, AHiddenOrDisabledPauseButtonIsNotPressed) {
  for (bool hide : {true, false}) {
    BackWorld t;
    if (hide)
      t.pause->gameObject().SetActive(false);  // the controls are gone (death, the ending)
    else
      t.pause->interactable = false;
    t.Back();
    EXPECT_FALSE(t.controller->menuEnabled);
    EXPECT_EQ(t.world.time().timeScale, 1);
  }
}

}  // namespace
}  // namespace ash::test
