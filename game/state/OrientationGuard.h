#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Button;
}

// A phone held upright gets the "turn your phone" screen over everything, which takes
// every touch; in the house the game is paused first, as the pause button would, and
// stays paused on the pause screen when the phone is turned back.
class OrientationGuard : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<OrientationGuard>& t);
  void Update() override;

  // Fields, in declaration order.
  ash::Ref<ash::GameObject> TurnScreen;
  ash::Ref<ash::Button> PauseButton;   // unset in the menu, which has nothing to pause
  ash::Ref<ash::GameObject> StopMenu;  // the pause screen; unset with PauseButton
};
