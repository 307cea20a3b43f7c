#pragma once

namespace ash {
class TypeRegistry;
}

// The component types of game/house, one line each (the openable objects have their
// own list, below the player's).
void RegisterHouseTypes(ash::TypeRegistry& types);
