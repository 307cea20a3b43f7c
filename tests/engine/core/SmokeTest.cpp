#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace ash;

namespace {
struct Counter : Behaviour {
  int updates = 0;
  float speed = 1;
  void Update() override { ++updates; }
};
}  // namespace
ASH_COMPONENT(Counter, ash::Behaviour) { t.Field("speed", &Counter::speed); }

TEST(Smoke, LoadsAndSteps) {
  World w;
  std::string err;
  ASSERT_TRUE(w.LoadSceneFromJson(
      R"({"objects":[{"name":"A","components":[{"type":"Counter","fields":{"speed":3}}]}]})", "t.json", &err))
      << err;
  w.Step(1.0f / 60);
  auto* c = w.Find("A")->GetComponent<Counter>();
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(c->speed, 3);
}
