#pragma once

namespace ash {
class TypeRegistry;
}

// The component types of game/state, one line each; a type missing here is an
// "unknown component type" when a scene names it.
void RegisterStateTypes(ash::TypeRegistry& types);
