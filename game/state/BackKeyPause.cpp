/*
 * Turns a back press or a pause request into one click on the pause or resume button, chosen by
 * whether the pause screen is active.
 */
#include "game/state/BackKeyPause.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Button.h"

using namespace ash;

void BackKeyPause::Describe(ash::TypeBuilder<BackKeyPause>& t) {
  t.Field("PauseButton", &BackKeyPause::PauseButton);
  t.Field("ResumeButton", &BackKeyPause::ResumeButton);
  t.Field("StopMenu", &BackKeyPause::StopMenu);
}

void BackKeyPause::Update() {
  auto* input = world().GetSystem<TouchInput>();
  if (!input || !(input->backPressed() || input->pauseRequested())) return;
  const bool paused = StopMenu->activeInHierarchy();
  // When both arrive in one frame while paused, the back press wins and resumes.
  if (paused && !input->backPressed()) return;
  Button& button = paused ? *ResumeButton : *PauseButton;
  if (button.IsInteractable()) button.onClick.Invoke();
}
