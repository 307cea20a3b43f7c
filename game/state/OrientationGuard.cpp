#include "game/state/OrientationGuard.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"

using namespace ash;

void OrientationGuard::Describe(ash::TypeBuilder<OrientationGuard>& t) {
  t.Field("TurnScreen", &OrientationGuard::TurnScreen);
  t.Field("PauseButton", &OrientationGuard::PauseButton);
  t.Field("StopMenu", &OrientationGuard::StopMenu);
}

void OrientationGuard::Update() {
  const Vec2 size = Screen::Size(world());
  const bool upright = size.y > size.x;
  if (TurnScreen->activeSelf() != upright) TurnScreen->SetActive(upright);
  // A button the game has hidden (death, the ending) is not pressed: nothing is left to pause.
  if (upright && PauseButton && !StopMenu->activeInHierarchy() && PauseButton->IsInteractable())
    PauseButton->onClick.Invoke();
}
