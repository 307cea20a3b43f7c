#include "game/state/StateTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/state/BackKeyPause.h"
#include "game/state/GameController.h"

void RegisterStateTypes(ash::TypeRegistry& t) {
  t.Add<GameController, ash::Behaviour>("GameController");
  t.Add<BackKeyPause, ash::Behaviour>("BackKeyPause");
}
