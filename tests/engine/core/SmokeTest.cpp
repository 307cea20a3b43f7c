/*
 * Loads a one-object scene from JSON, steps it by one frame and checks that the component updated
 * once and took its speed from the scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "tests/engine/core/CoreTestSupport.h"

using namespace ash;

using ash::test::Counter;

TEST(Smoke, LoadsAndSteps) {
  World w;
  std::string err;
  ash::Result<> loaded = w.LoadSceneFromJson(
      R"({"objects":[{"name":"A","components":[{"type":"Counter","fields":{"speed":3}}]}]})", "t.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  w.Step(1.0f / 60);
  auto* c = w.Find("A")->GetComponent<Counter>();
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(c->speed, 3);
}
