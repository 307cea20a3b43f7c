#pragma once

namespace ash::test {

// The test program's own component types, systems and script kinds, registered after
// the engine's and the game's. Each test program defines it once (or is built with
// NO_TEST_TYPES).
void RegisterTestTypes();

}  // namespace ash::test
