#pragma once

namespace ash {
class TypeRegistry;
}

// The component types of game/atmosphere, one line each; a type missing here is an
// "unknown component type" when a scene names it.
void RegisterAtmosphereTypes(ash::TypeRegistry& types);
