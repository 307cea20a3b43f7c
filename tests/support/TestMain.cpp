// Every test program starts with the registration the game starts with, so a test
// sees the engine and the game as the executable does.
#include "tests/support/TestMain.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ash::RegisterEngine();
  RegisterGameTypes(ash::TypeRegistry::Instance());
  ash::test::RegisterTestTypes();
  return RUN_ALL_TESTS();
}
