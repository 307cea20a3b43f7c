// The engine's registration lists: one slot per system, the list in frame order,
// every type a scene can name reachable, and what a forgotten line looks like.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/core/Assert.h"
#include "engine/core/System.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"

namespace ash {
namespace {

// While one of these is in scope, a failed assert becomes a C++ exception that EXPECT_THROW can
// catch. The destructor puts the earlier handler back even if the test returns early, so later
// tests are not affected.
struct AssertThrows {
  AssertThrows() { previous = SetAssertHandler(&Throw); }
  ~AssertThrows() { SetAssertHandler(previous); }
  static void Throw(const char*, const char* message, const char*, int) { throw std::logic_error(message); }
  AssertHandler previous;
};

TEST(EngineSystems, EachHasItsOwnSlotAReasonAndTheListReadsInFrameOrder) {
  SystemRegistry list;
  RegisterEngineSystems(list);
  ASSERT_FALSE(list.Entries().empty());
  EXPECT_EQ(SystemRegistry::Check(list.Entries()), "");
  const SystemRegistry::Entry* previous = nullptr;
  // Carried over from entry to entry, so phases may not fall anywhere in the list: an entry in
  // Input after one in Render would fail. Equal phases pass, since two systems may share one.
  FramePhase reached = FramePhase::Input;
  for (const auto& e : list.Entries()) {
    EXPECT_FALSE(e.reason.empty()) << e.name;
    for (FramePhase p : e.phases) {
      EXPECT_GE(p, reached) << e.name << " (" << FramePhaseName(p) << ") is listed after " << previous->name;
      reached = p;
      previous = &e;
    }
  }
}

TEST(EngineSystems, EachWorldHasTheListedSystemsInListOrder) {
  SystemRegistry list;
  RegisterEngineSystems(list);
  const auto& registered = SystemRegistry::Instance().Entries();
  // The shared registry may hold more systems than the engine's own, but the engine's must come
  // first and in the same order. The size is asserted because the loop indexes both lists.
  ASSERT_GE(registered.size(), list.Entries().size());
  for (size_t i = 0; i < list.Entries().size(); ++i) EXPECT_EQ(registered[i].name, list.Entries()[i].name);
  World world;
  EXPECT_NE(world.GetSystem<PhysicsWorld>(), nullptr);
  EXPECT_NE(world.GetSystem<Renderer>(), nullptr);
}

TEST(EngineSystems, TwoEntriesSharingASlotAreRefused) {
  using P = FramePhase;
  // The last member can stay null because these entries are only handed to Check, never added to a
  // registry.
  auto entry = [](const std::type_info& type, std::string name, std::vector<P> phases) {
    return SystemRegistry::Entry{type, std::move(name), std::move(phases), "why", nullptr};
  };
  struct Case {
    const char* what;
    std::vector<SystemRegistry::Entry> list;
    const char* fault;  // empty: sound
  };
  // When a slot is shared, the message names the later entry first. Within one entry the phases
  // must strictly rise, so a repeated Render is refused although two entries may both use it.
  const Case cases[] = {
      {"distinct",
       {entry(typeid(PhysicsWorld), "PhysicsWorld", {P::Physics}),
        entry(typeid(Renderer), "Renderer", {P::Render})},
       ""},
      {"same type twice",
       {entry(typeid(PhysicsWorld), "PhysicsWorld", {P::Physics}),
        entry(typeid(PhysicsWorld), "Physics2", {P::Agents})},
       "Physics2 shares a slot with PhysicsWorld"},
      {"same name twice",
       {entry(typeid(PhysicsWorld), "Step", {P::Physics}), entry(typeid(Renderer), "Step", {P::Render})},
       "Step shares a slot with Step"},
      {"phases backwards",
       {entry(typeid(Renderer), "Renderer", {P::Render, P::Input})},
       "out of frame order"},
      {"a phase twice", {entry(typeid(Renderer), "Renderer", {P::Render, P::Render})}, "out of frame order"},
  };
  for (const Case& c : cases) {
    std::string fault = SystemRegistry::Check(c.list);
    // Searching for an empty string succeeds in any text, so a sound list needs the exact
    // comparison.
    if (std::string(c.fault).empty())
      EXPECT_EQ(fault, "") << c.what;
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
  }

  // Adding the second entry of a slot is a bug, caught when the list is built.
  AssertThrows asserts;
  SystemRegistry list;
  list.Add<PhysicsWorld>("PhysicsWorld", {P::Physics}, "once");
  EXPECT_THROW(list.Add<PhysicsWorld>("PhysicsWorld", {P::Physics}, "twice"), std::logic_error);
  // The throw leaves Add before the second entry is stored.
  EXPECT_EQ(list.Entries().size(), 1u);
}

// A component class whose line is missing from every list.
struct Unlisted : Behaviour {};

// An unlisted class still compiles, so the gap only shows when a scene asks for the type by name.
TEST(EngineTypes, AForgottenLineIsAnUnknownComponentTypeAtLoad) {
  World world;
  std::string error;
  ash::Result<> loaded = world.LoadSceneFromJson(
      R"({"objects":[{"name":"A","components":[{"type":"Unlisted"}]}]})", "forgot.json");
  error = loaded.error();
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find("forgot.json"), std::string::npos) << error;
  EXPECT_NE(error.find("unknown component type \"Unlisted\""), std::string::npos) << error;
}

TEST(EngineTypes, ATypeBeforeItsBaseOrANameTwiceIsRefused) {
  AssertThrows asserts;
  TypeRegistry types;
  // Collider is not known yet, so its subclass is refused. The same call succeeds below once the
  // chain of bases is in, which also shows that a refused Add leaves no half-made entry behind to
  // count as a duplicate.
  EXPECT_THROW((types.Add<BoxCollider, Collider>("BoxCollider")), std::logic_error);
  types.Add<Component, Object>("Component");
  types.Add<Behaviour, Component>("Behaviour");
  types.Add<Collider, Behaviour>("Collider");
  EXPECT_NO_THROW((types.Add<BoxCollider, Collider>("BoxCollider")));
  // The class is new and its base is known; only the name is taken.
  EXPECT_THROW((types.Add<SphereCollider, Collider>("BoxCollider")), std::logic_error);
  // The refused duplicate has not replaced the first entry: the name still finds a type with a
  // "size" field.
  ASSERT_NE(types.Find("BoxCollider"), nullptr);
  EXPECT_EQ(types.Find("BoxCollider")->FindField("size")->name, "size");
}

}  // namespace
}  // namespace ash
