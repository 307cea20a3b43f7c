#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class AudioSource;
}

// The main menu's buttons: a click sound, quitting, and starting the house.
class ClickButtons : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ClickButtons>& t);
  ash::Ref<ash::AudioSource> SoundEffect;  // the source on this object, found on creation
  ash::Ref<ash::GameObject> Loading;       // the loading screen

  void Start() override;
  void ClickSound();
  void Quit();
  // Starts the game: shows the loading screen, restores the time scale, loads "Scene1".
  void Contunie();
};
