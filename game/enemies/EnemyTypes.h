#pragma once

namespace ash {
class TypeRegistry;
}

// The component types of game/enemies, one line each; a type missing here is an
// "unknown component type" when a scene names it.
void RegisterEnemyTypes(ash::TypeRegistry& types);
