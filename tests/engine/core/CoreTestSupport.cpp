/*
 * Holds the one journal that spies and the phase system write to, builds worlds from JSON text and
 * registers the test types. RegisterTestTypes has to run before a scene that names "Spy" or
 * "Counter" is loaded, since scenes give components by type name. The journal is shared by every
 * world in the process and outlives them, so a test clears it just before the part it measures.
 */
#include "tests/engine/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/Frames.h"
#include "tests/support/TestMain.h"

namespace ash::test {

std::vector<std::string>& Journal::Lines() {
  static std::vector<std::string> lines;
  return lines;
}

// rfind with position 0 matches only at the start of a line. "Tick A" therefore also counts "Tick
// A2", and an empty prefix counts every line.
size_t Journal::Count(const std::string& prefix) {
  size_t n = 0;
  for (auto& l : Lines()) n += l.rfind(prefix, 0) == 0;
  return n;
}

// Never finishes by itself: it journals, waits half a second and loops.
Sequence Spy::Pulse() {
  for (;;) {
    Journal::Add("Pulse " + label);
    co_await Wait{0.5f};
  }
}

std::unique_ptr<World> MakeWorld(const std::string& sceneJson) {
  auto world = std::make_unique<World>();
  std::string error;
  ash::Result<> loaded = world->LoadSceneFromJson(sceneJson, "test.json");
  error = loaded.error();
  // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value; the
  // world is returned even after a failed load.
  EXPECT_TRUE(loaded) << error;
  return world;
}

std::unique_ptr<World> MakeSpyWorld() {
  return MakeWorld(R"({"objects":[{"name":"A","components":[{"type":"Spy","fields":{"label":"A"}}]}]})");
}

Spy& SpyOn(World& world, const std::string& path) {
  GameObject* o = world.FindByPath(path);
  // Throws instead of returning null, so a wrong path ends the test with the path in its message.
  if (!o || !o->GetComponent<Spy>()) throw std::runtime_error("no Spy at " + path);
  return *o->GetComponent<Spy>();
}

void StepFrames(World& world, int frames, float dt) { Frames(world, frames, dt); }

}  // namespace ash::test

namespace ash::test {

void RegisterTestTypes() {
  TypeRegistry::Instance().Add<Spy, Behaviour>("Spy");
  TypeRegistry::Instance().Add<Counter, Behaviour>("Counter");
  using P = FramePhase;
  SystemRegistry::Instance().Add<PhaseJournal>(
      "PhaseJournal", {P::Input, P::Physics, P::Agents, P::Animation, P::Constraints, P::Render, P::Audio},
      "after every engine system of each phase, to journal the frame order");
  SystemRegistry::Instance().Add<RefusingSystem>("RefusingSystem", {}, "refuses scenes for the load tests");
}

void Spy::Describe(TypeBuilder<Spy>& t) {
  t.Field("label", &Spy::label);
  t.Field("speed", &Spy::speed);
  t.Field("count", &Spy::count);
  t.Field("target", &Spy::target);
  t.Field("others", &Spy::others);
  t.Operation("Tick", &Spy::Tick);
  t.Operation("UseTarget", &Spy::UseTarget);
  t.Sequence("Pulse", &Spy::Pulse);
}

void Counter::Describe(TypeBuilder<Counter>& t) { t.Field("speed", &Counter::speed); }

}  // namespace ash::test
