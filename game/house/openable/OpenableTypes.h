#pragma once

namespace ash {
class TypeRegistry;
}

// The component types of game/house/openable, one line each.
void RegisterOpenableTypes(ash::TypeRegistry& types);
