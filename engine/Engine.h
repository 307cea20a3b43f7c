#pragma once

namespace ash {

class SystemRegistry;
class TypeRegistry;

// The engine's registration lists, explicit so that nothing depends on the order of
// static initialisation or on the linker keeping an object file.
//
// The systems of every World, in frame order, each with its phase and the reason
// for its place (EngineSystems.cpp).
void RegisterEngineSystems(SystemRegistry& systems);
// The engine's component types, base types first, and the scene sections the engine
// services read (EngineTypes.cpp). A type missing here is an "unknown component type"
// when a scene names it.
void RegisterEngineTypes(TypeRegistry& types);
// Both lists into the process-wide registries, plus the wiring between services that
// cannot include each other. Runs once; later calls do nothing. Call it before the
// first World.
void RegisterEngine();

}  // namespace ash
