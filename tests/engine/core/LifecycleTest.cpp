// Creation hooks, frame steps, destroying and finding, as a recording Spy sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace ash::test {
namespace {

using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  // The journal is static, so lines of an earlier test would otherwise still be in it.
  void SetUp() override { Journal::Clear(); }
};

TEST_F(LifecycleTest, EveryCreationHookOfALoadedSceneRunsInSceneOrderBeforeAnyFrameStep) {
  auto world = MakeWorld(R"({"objects":[
    {"name":"A","components":[{"type":"Spy","fields":{"label":"A"}}],
     "children":[{"name":"C","components":[{"type":"Spy","fields":{"label":"C"}}]}]},
    {"name":"B","components":[{"type":"Spy","fields":{"label":"B"}}]}]})");
  // Loading alone runs the hooks, with no Step. The order is depth first: A, its child C, then B.
  // All the OnEnable calls come before the first Start, so a Start can count on the other
  // components of the scene being enabled.
  EXPECT_EQ(Journal::Lines(),
            (Lines{"OnEnable A", "OnEnable C", "OnEnable B", "Start A", "Start C", "Start B"}));
  Journal::Clear();
  world->Step(0.25f);
  EXPECT_EQ(Journal::Lines(), (Lines{"Update A", "Update C", "Update B"}));
}

TEST_F(LifecycleTest, FrameStepsRunInCreationOrderWhateverTheHierarchyDoesLater) {
  auto world = MakeWorld(R"({"objects":[
    {"name":"A","components":[{"type":"Spy","fields":{"label":"A"}}]},
    {"name":"B","components":[{"type":"Spy","fields":{"label":"B"}}]}]})");
  // Added at run time to the first object, and the first object carried by the second
  // (as a picked-up tool is): neither changes who steps first.
  GameObject* a = world->Find("A");
  // This component belongs to A but is made after B's, so it has to step after B.
  a->AddComponent<Spy>()->label = "A2";
  a->transform().SetParent(&world->Find("B")->transform());
  // This step takes in the new component's Start; the journal is cleared after it so that the next
  // step shows frame steps alone.
  world->Step(0.25f);
  Journal::Clear();
  world->Step(0.25f);
  // A still steps before B although it is now B's child, and A2 comes last although it sits on A.
  EXPECT_EQ(Journal::Lines(), (Lines{"Update A", "Update B", "Update A2"}));
}

TEST_F(LifecycleTest, AnObjectThatStartsInactiveIsCreatedWhenFirstActivated) {
  auto world = MakeWorld(R"({"objects":[
    {"name":"A","active":false,"components":[{"type":"Spy","fields":{"label":"A"}}]},
    {"name":"D","components":[{"type":"Spy","enabled":false,"fields":{"label":"D"}}]}]})");
  // Neither an inactive object (A) nor a disabled component on an active object (D) gets a hook,
  // however many frames pass.
  StepFrames(*world, 2, 0.25f);
  EXPECT_TRUE(Journal::Lines().empty());

  world->FindByPath("/A")->SetActive(true);
  SpyOn(*world, "/D").SetEnabled(true);
  world->Step(0.25f);
  // Both become live before the same step, so their hooks are grouped as in a scene load: every
  // OnEnable, then every Start, then the frame steps.
  EXPECT_EQ(Journal::Lines(),
            (Lines{"OnEnable A", "OnEnable D", "Start A", "Start D", "Update A", "Update D"}));

  // Creation happens once: deactivating and activating again only toggles enable hooks.
  Journal::Clear();
  world->FindByPath("/A")->SetActive(false);
  world->FindByPath("/A")->SetActive(true);
  world->Step(0.25f);
  // The prefix "Start" covers all spies, so this shows that neither A nor D is started a second
  // time.
  EXPECT_EQ(Journal::Count("Start"), 0u);
  EXPECT_EQ(Journal::Count("OnDisable A"), 1u);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStepStartOnTheNextFrame) {
  auto world = MakeSpyWorld();
  Journal::Clear();
  SpyOn(*world, "/A").onUpdate = [](Spy& s) {
    // frameCount is already 1 inside the first step. The guard makes the hook create one object
    // only; without it every frame would add another N.
    if (s.world().time().frameCount != 1) return;
    // AddComponent runs OnEnable before it returns, while the label is still empty. That is why
    // the journal below expects "OnEnable " with no name but "Start N" with one.
    s.world().CreateObject("N")->AddComponent<Spy>()->label = "N";
  };
  world->Step(0.25f);
  world->Step(0.25f);
  // Creation hooks that became due run at the start of a frame, before its frame steps.
  EXPECT_EQ(Journal::Lines(), (Lines{"Update A", "OnEnable ", "Start N", "Update A", "Update N"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  auto world = MakeWorld(R"({"objects":[
    {"name":"A","components":[{"type":"Spy","fields":{"label":"A","target":"/B"}}]},
    {"name":"B","components":[{"type":"Spy","fields":{"label":"B"}}],
     "children":[{"name":"C","components":[{"type":"Spy","fields":{"label":"C"}}]}]}]})");
  Spy& a = SpyOn(*world, "/A");
  bool foundDuringFrame = false;
  a.onUpdate = [&](Spy& s) {
    if (s.world().time().frameCount != 1) return;
    // Destroy only schedules the removal. The hook runs in A's frame step, before B and C have had
    // theirs, so the rest of the frame shows whether they are still treated as live.
    s.world().Destroy(s.world().FindByPath("/B"));
    // Checked inside the hook, straight after Destroy: the child can still be found by name and
    // the reference to B still holds.
    foundDuringFrame = s.world().Find("C") != nullptr && s.target;
  };
  Journal::Clear();
  world->Step(0.25f);
  EXPECT_TRUE(foundDuringFrame);
  // B and C still get this frame's Update. The teardown then goes from the bottom up, C before its
  // parent B, and each object gets OnDisable before OnDestroy, so a child's OnDestroy can still
  // rely on its parent.
  EXPECT_EQ(Journal::Lines(), (Lines{"Update A", "Update B", "Update C", "OnDisable C", "OnDestroy C",
                                     "OnDisable B", "OnDestroy B"}));
  EXPECT_EQ(world->FindByPath("/B"), nullptr);
  EXPECT_EQ(world->Find("C"), nullptr);
  // The scene set this reference from the path "/B"; it empties by itself once B is gone.
  EXPECT_FALSE(a.target);
  Journal::Clear();
  world->Step(0.25f);
  EXPECT_EQ(Journal::Lines(), (Lines{"Update A"}));
}

TEST_F(LifecycleTest, LoadingASceneEndsTheOldOneAndStartsTheNewOneAtTheEndOfTheFrame) {
  std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "lifecycle-scenes";
  std::filesystem::create_directories(root / "scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the world reads it. LoadScene("Next") finds it as scenes/Next.json under dataRoot.
  std::ofstream(root / "scenes" / "Next.json")
      << R"({"objects":[{"name":"N","components":[{"type":"Spy","fields":{"label":"N"}}]}]})";
  WorldOptions options;
  options.dataRoot = root.string();
  World world(options);
  std::string error;
  ash::Result<> loaded = world.LoadSceneFromJson(
      R"({"objects":[{"name":"A","components":[{"type":"Spy","fields":{"label":"A"}}]}]})", "first.json");
  error = loaded.error();
  ASSERT_TRUE(loaded);
  Journal::Clear();
  // Only asks for the scene. The switch happens inside the next Step, after the old scene's frame
  // steps.
  world.LoadScene("Next");
  world.Step(0.25f);
  // The old scene is torn down completely before the new one's first hook. N is enabled and
  // started in this frame but gets its first Update in the next one.
  EXPECT_EQ(Journal::Lines(), (Lines{"Update A", "OnDisable A", "OnDestroy A", "OnEnable N", "Start N"}));
  EXPECT_EQ(world.SceneName(), "Next");
  EXPECT_EQ(world.FindByPath("/A"), nullptr);
  Journal::Clear();
  world.Step(0.25f);
  EXPECT_EQ(Journal::Lines(), (Lines{"Update N"}));
}

TEST_F(LifecycleTest, FindingByNamePathTagAndComponent) {
  auto world = MakeWorld(R"({"objects":[
    {"name":"Root","tag":"House","children":[
      {"name":"Off","active":false,"tag":"House","components":[{"type":"Spy","fields":{"label":"Off"}}]},
      {"name":"On","children":[{"name":"Deep","components":[{"type":"Spy","fields":{"label":"Deep"}}]}]}]}]})");
  GameObject* root = world->FindByPath("/Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(world->Find("Off"), nullptr) << "finding by name sees active objects only";
  EXPECT_NE(world->FindByPath("/Root/Off"), nullptr) << "paths reach inactive objects";
  EXPECT_EQ(world->Find("Deep"), world->FindByPath("/Root/On/Deep"));
  EXPECT_EQ(world->FindByPath("/Root/Nope"), nullptr);
  // "Off" has the tag too, but it is inactive, so only the root is returned.
  EXPECT_EQ(world->FindObjectsWithTag("House"), (std::vector<GameObject*>{root}));
  // The search skips "Off" because it is inactive and goes on to "Deep". With true it takes in
  // inactive objects and stops at "Off", which comes first in child order.
  EXPECT_EQ(root->GetComponentInChildren<Spy>()->label, "Deep");
  EXPECT_EQ(root->GetComponentInChildren<Spy>(true)->label, "Off");
  EXPECT_EQ(root->GetComponentsInChildren<Spy>(true).size(), 2u);
  EXPECT_EQ(world->FindComponent<Spy>()->label, "Deep");
  EXPECT_EQ(world->FindByPath("/Root/On/Deep")->Path(), "/Root/On/Deep");
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsTheParents) {
  auto world = MakeWorld(R"({"objects":[{"name":"P","children":[{"name":"C","active":false}]}]})");
  GameObject* p = world->FindByPath("/P");
  GameObject* c = world->FindByPath("/P/C");
  struct Step {
    bool parent, child, childInHierarchy;
  };
  // An object is active in the hierarchy only if it and its parent both are. In the second step
  // the parent alone is off: the child keeps its own flag but counts as inactive. In the last,
  // turning the parent back on does not revive a child that is itself off.
  for (Step s : {Step{true, true, true}, Step{false, true, false}, Step{false, false, false},
                 Step{true, false, false}}) {
    p->SetActive(s.parent);
    c->SetActive(s.child);
    EXPECT_EQ(c->activeSelf(), s.child);
    EXPECT_EQ(c->activeInHierarchy(), s.childInHierarchy) << "parent " << s.parent << " child " << s.child;
  }
}

}  // namespace
}  // namespace ash::test

namespace ash::test {
namespace {

TEST(FrameOrder, IsTheOneWrittenDownInWorldStep) {
  Journal::Clear();
  auto world = MakeWorld(R"({"objects":[{"name":"A","components":[{"type":"Spy","fields":{"label":"A"}}]},
                                        {"name":"B","components":[{"type":"Spy","fields":{"label":"B"}}]}]})");
  Spy& a = SpyOn(*world, "/A");
  a.StartSequence("Pulse");
  // A delay of zero does not call Tick at once: it waits for its place in the next step, after the
  // frame steps and sequences.
  a.Invoke("Tick", 0);
  // Called between frames, so B is still there for the whole of the next step's updates and goes
  // at that step's usual point for removals.
  world->Destroy(world->FindByPath("/B"));
  // Drops the hooks journalled by the load, leaving only what the single step below does.
  Journal::Clear();
  // The flag is static and so shared by every world; it is on for this one step only, or later
  // tests would find phase lines in their journals.
  PhaseJournal::enabled = true;
  world->Step(0.5f);
  PhaseJournal::enabled = false;
  // Frame steps, sequences and scheduled calls run in that order between Physics and Agents.
  // Destroyed objects go after Constraints and before Render, so nothing destroyed in a frame is
  // still there when that frame is drawn.
  EXPECT_EQ(Journal::Lines(),
            (std::vector<std::string>{"phase Input", "phase Physics", "Update A", "Update B", "Pulse A",
                                      "Tick A", "phase Agents", "phase Animation", "phase Constraints",
                                      "OnDisable B", "OnDestroy B", "phase Render", "phase Audio"}));
}

}  // namespace
}  // namespace ash::test
