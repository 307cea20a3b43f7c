#include "game/state/StateTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/state/GameController.h"

void RegisterStateTypes(ash::TypeRegistry& t) { t.Add<GameController, ash::Behaviour>("GameController"); }
