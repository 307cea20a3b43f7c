/*
 * Registers the four components of game/state with ash::Behaviour as their base, each under a name
 * spelled like its class, for scenes to look up.
 */
#include "game/state/StateTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/state/BackKeyPause.h"
#include "game/state/FirstRunHint.h"
#include "game/state/GameController.h"
#include "game/state/OrientationGuard.h"

void RegisterStateTypes(ash::TypeRegistry& t) {
  t.Add<GameController, ash::Behaviour>("GameController");
  t.Add<BackKeyPause, ash::Behaviour>("BackKeyPause");
  t.Add<FirstRunHint, ash::Behaviour>("FirstRunHint");
  t.Add<OrientationGuard, ash::Behaviour>("OrientationGuard");
}
