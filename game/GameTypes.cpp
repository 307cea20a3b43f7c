/*
 * Fills one type registry with the component types of the whole game, passing it to each area's
 * own function in turn and keeping nothing itself.
 */
#include "game/GameTypes.h"

#include "game/atmosphere/AtmosphereTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/house/HouseTypes.h"
#include "game/house/openable/OpenableTypes.h"
#include "game/menu/MenuTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/state/StateTypes.h"

void RegisterGameTypes(ash::TypeRegistry& types) {
  RegisterStateTypes(types);
  RegisterOpenableTypes(types);
  RegisterPlayerTypes(types);
  RegisterEnemyTypes(types);
  RegisterHouseTypes(types);
  RegisterAtmosphereTypes(types);
  RegisterMenuTypes(types);
}
