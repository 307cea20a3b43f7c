#pragma once

namespace ash {
class TypeRegistry;
}

// Every game area's component types (one Register...Types per area).
void RegisterGameTypes(ash::TypeRegistry& types);
