#include "game/state/GameController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Slider.h"

using namespace ash;

void GameController::Describe(ash::TypeBuilder<GameController>& t) {
  t.Field("SensivitySlider", &GameController::SensivitySlider);
  t.Field("menuEnabled", &GameController::menuEnabled);
  t.Operation("Stop", &GameController::Stop);
  t.Operation("Resume", &GameController::Resume);
  t.Operation("MainMenu", &GameController::MainMenu);
}

void GameController::Start() {
  // Through SetValue so the slider's range clamps the stored value at once.
  PreferenceStore& prefs = world().prefs();
  senSaved_ = prefs.HasKey("Sen");
  savedSen_ = prefs.GetFloat("Sen");
  SensivitySlider->SetValue(prefs.GetFloat("Sen", 65.0f));
  menuEnabled = false;
}

// "Sen" is written every frame but saved only here, so a sensitivity chosen in the
// house survives the app ending there without a file write per frame.
void GameController::SaveSenIfChanged() {
  PreferenceStore& prefs = world().prefs();
  if (!prefs.HasKey("Sen")) return;
  const float sen = prefs.GetFloat("Sen");
  if (senSaved_ && sen == savedSen_) return;
  if (prefs.Save()) {
    senSaved_ = true;
    savedSen_ = sen;
  }
}

void GameController::OnDestroy() { SaveSenIfChanged(); }

void GameController::Update() { world().prefs().SetFloat("Sen", SensivitySlider->value); }

void GameController::Stop() {
  menuEnabled = true;
  world().SetTimeScale(0);
}

void GameController::Resume() {
  menuEnabled = false;
  world().SetTimeScale(1);
  SaveSenIfChanged();
}

void GameController::MainMenu() {
  menuEnabled = false;
  // The time scale outlives the scene: restore it before leaving.
  world().SetTimeScale(1);
  SaveSenIfChanged();
  world().LoadScene("Menu");
}
