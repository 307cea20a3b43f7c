// The contract between Scene1 and the doors, drawers, box and tools, on the real scene.
#include <gtest/gtest.h>

#include <map>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/house/openable/OpenCloseObjects.h"
#include "game/player/DropItems.h"
#include "game/player/FollowTransform.h"
#include "game/player/HandInteract.h"
#include "game/player/InventoryController.h"
#include "game/player/ShowHideHand.h"
#include "game/player/TakeItems.h"

namespace ash::test {
namespace {

// Loads the real scene and runs one frame, so the tests see the objects after their first update.
// A failed load is recorded with EXPECT because gtest's ASSERT macros cannot be used in a
// constructor.
struct OpenablesScene {
  OpenablesScene() {
    std::string error;
    ash::Result<> loaded = world.LoadSceneNow("Scene1");
    error = loaded.error();
    EXPECT_TRUE(loaded) << error;
    world.Step(1.0f / 60);
  }
  World world;
};

// The kind each flag set makes, as the house's players meet it.
std::string Kind(const OpenCloseObjects& o) {
  // The first flag that settles the kind wins, so isCantDO matters only for a locked, non-metal
  // object with isLastDoor set. Such an object with isCantDO set is "refusing" when canClose is
  // true and "inert" when it is false.
  if (o.isMetalBox) return o.isLocked && !o.canClose ? "crowbar box" : "inert box";
  if (!o.isLocked) return o.canClose ? "toggling" : "one-shot";
  if (!o.isLastDoor) return "hunters only";
  return o.isCantDO ? (o.canClose ? "refusing" : "inert") : "unlocks once";
}

TEST(Scene1Openables, EveryKindIsThereWithItsColliderClipsSoundAndMessages) {
  OpenablesScene s;
  std::map<std::string, int> kinds;
  int forHunters = 0;
  for (GameObject* root : s.world.Roots())
    for (auto* o : root->GetComponentsInChildren<OpenCloseObjects>(true)) {
      GameObject& g = o->gameObject();
      SCOPED_TRACE(g.Path());
      ++kinds[Kind(*o)];
      // The tag comparison adds 1 or 0, so this counts tagged objects whatever their kind.
      forHunters += g.CompareTag("OHdoorOpen");
      auto* collider = g.GetComponent<Collider>();
      // ASSERT ends the whole test here, because the pointer is dereferenced on the next line.
      ASSERT_TRUE(collider);
      EXPECT_FALSE(collider->isTrigger);
      auto* anim = g.GetComponent<Animation>();
      ASSERT_TRUE(anim);
      EXPECT_GT(anim->ClipLength(o->openAnimationName), 0);
      EXPECT_GT(anim->ClipLength(o->closeAnimationName), 0);
      // The references must lead to the components on the same object. One still pointing at
      // another door's Animation or AudioSource would fail here.
      EXPECT_EQ(o->doorAnimator.Get(), anim);
      EXPECT_EQ(o->sesKaynagi.Get(), g.GetComponent<AudioSource>());
      EXPECT_TRUE(o->Open && o->Close);
      EXPECT_TRUE(o->Camera && o->Text && o->KeyUsedText);
      if (o->isMetalBox) {
        ASSERT_TRUE(o->Crowbar);
        EXPECT_EQ(o->Crowbar->Path(), "/Hand/CrowbarHand");
      }
      // The flag reads the other way round from its name: an object with isOpen false must already
      // be turned by more than 45 degrees. The local rotation is used, so the heading of its
      // parent does not count: a leaf at 90 degrees passes, one at 30 fails.
      if (!o->isOpen) {  // placed open: drawn open too
        EXPECT_GT(Angle(g.transform().localRotation(), Quat::Identity()), 45);
      }
    }
  // A kind that was never counted is inserted by operator[] as 0 and fails the comparison. "inert"
  // and "inert box" are not in the list, so the scene may do without them.
  for (const char* kind : {"toggling", "one-shot", "unlocks once", "refusing", "hunters only", "crowbar box"})
    EXPECT_GE(kinds[kind], 1) << kind;
  EXPECT_GE(forHunters, 3);
}

TEST(Scene1Openables, ToolsAreLooseBodiesAndTheHandHeldModelsCatchNoRays) {
  OpenablesScene s;
  // Only the first pair names its type; the second pair's braces take the type deduced from it.
  for (auto [path, tag] : {std::pair{"/Crowbar", "crowbar"}, {"/Bensin", "bensindunk"}}) {
    GameObject* tool = s.world.FindByPath(path);
    ASSERT_TRUE(tool) << path;
    EXPECT_EQ(tool->tag(), tag);
    EXPECT_TRUE(tool->GetComponent<Collider>()) << path;
    EXPECT_TRUE(tool->GetComponent<Rigidbody>()) << path;
    EXPECT_EQ(tool->transform().parent(), nullptr) << "a root object";
  }
  GameObject* hand = s.world.FindByPath("/Hand");
  ASSERT_TRUE(hand);
  EXPECT_TRUE(hand->GetComponent<FollowTransform>()->enabled()) << "the drop handler started it";
  // A collider anywhere under the hand could stop a ray meant for what lies behind the held model.
  EXPECT_TRUE(hand->GetComponentsInChildren<Collider>(true).empty());

  auto* drop = s.world.FindByPath("/GameController")->GetComponent<DropItems>();
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->Hand.Get(), hand);
  auto* inventory = s.world.FindByPath("/GameController")->GetComponent<InventoryController>();
  EXPECT_EQ(inventory->CrowbarHand->Path(), "/Hand/CrowbarHand");
  EXPECT_EQ(inventory->BensinHand->Path(), "/Hand/BensinHand");
  // The five hints start hidden.
  auto* hints = s.world.FindByPath("/Player/CameraHolder/Camera")->GetComponent<ShowHideHand>();
  ASSERT_TRUE(hints);
  for (GameObject* h : {hints->CrowbarText.Get(), hints->GasCanText.Get(), hints->KeyText.Get(),
                        hints->Ring.Get(), hints->Hand.Get()})
    EXPECT_FALSE(h->activeSelf()) << h->Path();
}

TEST(Scene1Openables, TheControlsAreBoundToTheHandlers) {
  OpenablesScene s;
  const std::pair<const char*, const char*> bound[] = {{"/Canvas/Controls/HandButton", "HandInteract.Click"},
                                                       {"/Canvas/Controls/TakeButton", "TakeItems.Take"},
                                                       {"/Canvas/Controls/DropText", "DropItems.DropObject"}};
  for (auto [path, operation] : bound) {
    GameObject* control = s.world.FindByPath(path);
    ASSERT_TRUE(control) << path;
    auto* button = control->GetComponent<Button>();
    ASSERT_TRUE(button) << path;
    bool found = false;
    // One matching binding is enough, so a control may run other operations too. The name is
    // searched for as a substring, so text around it in the description does not matter.
    for (const auto& b : button->onClick.bindings)
      found |= b.description.find(operation) != std::string::npos;
    EXPECT_TRUE(found) << path << " runs " << operation;
  }
}

// A thrown tool starts where DropPoint puts it: for the player pressed against a wall
// and facing it, no part of either tool's box overlaps a collider.
TEST(Scene1Openables, TheDropPointIsClearOfThePlayerAndOfWalls) {
  OpenablesScene s;
  GameObject* player = s.world.FindByPath("/Player");
  auto* cc = player->GetComponent<CharacterController>();
  Transform& dropPoint = s.world.FindByPath("/Player/DropPoint")->transform();
  auto* physics = s.world.GetSystem<PhysicsWorld>();
  // The order does not matter, but both tools must be in this list: the probe below uses it to
  // leave their own colliders out.
  std::vector<BoxCollider*> tools = {s.world.FindByPath("/Crowbar")->GetComponent<BoxCollider>(),
                                     s.world.FindByPath("/Bensin")->GetComponent<BoxCollider>()};
  struct Pose {
    Vec3 at;
    float yaw;
  };
  // Both corridor walls, the closed front door, the living room's north wall.
  const Pose poses[] = {{{0, 0.95f, 6}, -90}, {{0, 0.95f, 6}, 90}, {{0, 0.95f, 1}, 180}, {{-6, 0.95f, 5}, 0}};
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.yaw);
    // The turn must come before the moves, since forward() gives the direction of the push.
    player->transform().SetPosition(pose.at);
    player->transform().SetEulerAngles({0, pose.yaw, 0});
    // Sixty moves of 0.05 add up to 3 m of attempted travel, and the controller is stopped by the
    // wall before that.
    for (int i = 0; i < 60; ++i) cc->Move(player->transform().forward() * 0.05f);  // pressed flat
    // Proves that the probe can hit something at all. Without it, an overlap query that found
    // nothing anywhere would let every check below pass.
    ASSERT_FALSE(physics->OverlapSphere(player->transform().position(), 0.005f).empty())
        << "the probe sees the player's own capsule";
    for (BoxCollider* box : tools) {
      // Half the size turns the loop factors from -1 to 1 into offsets from the middle to the
      // faces. There are 5 x 3 x 3 = 45 points for each tool in each pose, and the 0.5 steps are
      // exact in floating point, so the end value 1 is reached.
      const Vec3 half = box->size * 0.5f;
      for (float x = -1; x <= 1; x += 0.5f)
        for (float y = -1; y <= 1; y += 1)
          for (float z = -1; z <= 1; z += 1) {
            // The offset is scaled first, then turned with the drop point, then moved to it. With
            // half.x = 0.2, x = -0.5 lands 0.1 to the drop point's left.
            const Vec3 p =
                dropPoint.position() + dropPoint.rotation() * Vec3{x * half.x, y * half.y, z * half.z};
            std::vector<Collider*> hits = physics->OverlapSphere(p, 0.005f);
            // The tools still lie in the scene during the test, and a probe that meets one of them
            // is no obstacle.
            std::erase_if(hits, [&](Collider* c) { return c == tools[0] || c == tools[1]; });
            // gtest evaluates the streamed message only on failure, when hits has at least one
            // entry, so front() is valid.
            EXPECT_TRUE(hits.empty()) << box->gameObject().name() << " at " << p.x << "," << p.y << "," << p.z
                                      << " overlaps " << hits.front()->gameObject().Path();
          }
    }
  }
}

TEST(Scene1Openables, TheSceneRunsWithoutErrors) {
  // Must be declared before the scene, so that errors from loading and from the fixture's first
  // frame are counted along with those of the two seconds below.
  LogCapture log;
  OpenablesScene s;
  for (int i = 0; i < 120; ++i) s.world.Step(1.0f / 60);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u)
      << (log.Messages(LogLevel::Error).empty() ? "" : log.Messages(LogLevel::Error)[0]);
}

}  // namespace
}  // namespace ash::test
