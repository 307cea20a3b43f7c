// An empty reference stops only the call that used it, with an error naming the
// component, the field and the object; the next call tries again.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace ash::test {
namespace {

// A sits below House so that errors have to give a full path, and B is a bystander that shows
// whether the rest of the frame goes on. Neither spy has a target until a test assigns one.
class MissingReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal::Clear();
    world = MakeWorld(R"({"objects":[
      {"name":"House","children":[{"name":"A","components":[{"type":"Spy","fields":{"label":"A"}}]}]},
      {"name":"B","components":[{"type":"Spy","fields":{"label":"B"}}]}]})");
    a = &SpyOn(*world, "/House/A");
    Journal::Clear();
  }
  std::unique_ptr<World> world;
  Spy* a = nullptr;
  LogCapture log;
};

TEST_F(MissingReferenceTest, AFrameStepStopsAtTheUseAndRunsAgainNextFrame) {
  // Using the empty target throws at the arrow, before SetActive is reached, so the line after it
  // is never journalled. The world catches the exception around this one component's step.
  a->onUpdate = [](Spy& s) {
    Journal::Add("before use");
    s.target->SetActive(false);
    Journal::Add("after use");
  };
  StepFrames(*world, 2, 0.25f);
  EXPECT_EQ(Journal::Count("before use"), 2u);
  EXPECT_EQ(Journal::Count("after use"), 0u);
  EXPECT_EQ(Journal::Count("Update B"), 2u) << "the other behaviours' steps go on";
  auto errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  // Only the first message is searched: it has to hold the field, the component type, the object's
  // path and the hook that was running.
  for (const char* part : {"'target'", "Spy", "'/House/A'", "Update"})
    EXPECT_NE(errors[0].find(part), std::string::npos) << part << " missing in: " << errors[0];

  // The hook is still in place, so filling the reference is enough for the next frame's call to
  // run to its end.
  a->target = world->FindByPath("/B");
  world->Step(0.25f);
  EXPECT_EQ(Journal::Count("after use"), 1u);
}

TEST_F(MissingReferenceTest, AReferenceEmptiesWhenItsTargetIsDestroyed) {
  GameObject* b = world->FindByPath("/B");
  a->target = b;
  // This reference lives in the test and not in a component, yet it must empty along with the
  // object.
  Ref<Spy> spyRef = b->GetComponent<Spy>();
  EXPECT_TRUE(a->target);
  world->Destroy(b);
  EXPECT_TRUE(a->target) << "still there until the end of the frame";
  world->Step(0.25f);
  EXPECT_FALSE(a->target);
  EXPECT_FALSE(spyRef);
  EXPECT_EQ(spyRef.Get(), nullptr);
  // Get returns null for an empty reference, while the arrow throws; code that can do without the
  // target has to test it or use Get.
  EXPECT_THROW(spyRef->Tick(), MissingReferenceError);
}

TEST_F(MissingReferenceTest, ASequenceThatRaisesEndsAndAScheduledCallThatRaisesRunsAgain) {
  // The Spy comes in as a parameter, not a capture: a coroutine keeps its parameters in its own
  // frame, but captures stay in the lambda object.
  auto usesTargetLater = [](Spy& s) -> Sequence {
    Journal::Add("seq start");
    co_await NextFrame{};
    s.target->SetActive(false);
    Journal::Add("seq never");
  };
  a->StartSequence("Uses", usesTargetLater(*a));
  // The first call is due after 0.25 s and then every 0.25 s, so three steps of 0.25 make three
  // calls. Each fails on the empty target, yet the schedule stays, while the sequence is dropped
  // after its one failure.
  a->InvokeRepeating("UseTarget", 0.25f, 0.25f);
  StepFrames(*world, 3, 0.25f);
  EXPECT_EQ(Journal::Count("seq never"), 0u);
  EXPECT_EQ(world->RunningSequenceCount(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "(in sequence Uses)"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "(in UseTarget)"));
  EXPECT_EQ(log.Count(LogLevel::Error), 4u) << "one from the sequence, three from the repeating call";

  a->target = world->FindByPath("/B");
  // The repeating call is due again in this fourth step and now finds its target.
  world->Step(0.25f);
  EXPECT_EQ(Journal::Count("UseTarget B"), 1u);
}

TEST_F(MissingReferenceTest, OtherExceptionsAreLoggedTheSameWay) {
  a->onUpdate = [](Spy&) { throw std::runtime_error("boom"); };
  world->Step(0.25f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/House/A"));
  EXPECT_EQ(Journal::Count("Update B"), 1u);
}

// A component made in code and a Ref made in a call have no registered names; the
// error still says which type and which reference.
namespace unlisted {
// Never added to the TypeRegistry, so the error cannot take a registered name for it.
struct Lantern : Behaviour {
  void Update() override {
    // GetComponent finds no Spy, which leaves the reference empty; the arrow on the next line then
    // raises the error.
    Ref<Spy> spy = GetComponent<Spy>();  // none on its object
    spy->Tick();
  }
};
}  // namespace unlisted

TEST_F(MissingReferenceTest, UnregisteredTypesAndLocalRefsNameTheirTypes) {
  world->CreateObject("C")->AddComponent<unlisted::Lantern>();
  world->Step(0.25f);
  auto errors = log.Messages(LogLevel::Error);
  // Exactly one error: Lantern gets its first Update in the step just made, and B's step runs
  // without trouble.
  ASSERT_EQ(errors.size(), 1u);
  for (const char* part : {"unlisted::Lantern on '/C'", "'(local Ref<test::Spy>)'"})
    EXPECT_NE(errors[0].find(part), std::string::npos) << part << " missing in: " << errors[0];
  EXPECT_EQ(Journal::Count("Update B"), 1u);
}

}  // namespace
}  // namespace ash::test
