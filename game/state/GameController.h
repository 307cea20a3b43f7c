#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Slider;
}

// Pauses through the time scale, resumes, leaves to the menu, and keeps the pause
// screen's sensitivity slider and the stored "Sen" in step. Showing the pause screen
// is left to the buttons' bindings.
class GameController : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<GameController>& t);
  ash::Ref<ash::Slider> SensivitySlider;
  bool menuEnabled = false;  // paused by this controller

  void Start() override;
  // Writes the slider's value to "Sen" every frame, paused or not, without saving.
  void Update() override;
  // Saves a changed "Sen" when the house goes (the menu, death, the ending or quitting).
  void OnDestroy() override;
  void Stop();
  // Resume and MainMenu leave the pause screen: each saves "Sen" if it changed.
  void Resume();
  void MainMenu();

 private:
  void SaveSenIfChanged();
  bool senSaved_ = false;  // "Sen" was in the store at creation or has been saved since
  float savedSen_ = 0;
};
