#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Button;
}

// The back key (Escape, a phone's back button) presses the pause button, or the
// resume button while the pause screen is shown, so both do exactly what a finger
// would. Losing the screen (focus lost) presses pause too, but never resume. A button
// that is hidden or not interactable is not pressed.
class BackKeyPause : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<BackKeyPause>& t);
  void Update() override;

  // Fields, in declaration order.
  ash::Ref<ash::Button> PauseButton;
  ash::Ref<ash::Button> ResumeButton;
  ash::Ref<ash::GameObject> StopMenu;  // the pause screen
};
