// World and local poses, directions, turning to a point, re-parenting.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ash {
namespace {

// Compares by component with an absolute tolerance, since turns by 90 degrees leave small float
// errors where an exact 0 or 1 is expected.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
 protected:
  // Parent at (1,0,0) turned 90 degrees right and scaled 2; child one metre ahead of it.
  void SetUp() override {
    parent = &world.CreateObject("P")->transform();
    parent->SetLocalPosition({1, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child = &world.CreateObject("C", &parent->gameObject())->transform();
    child->SetLocalPosition({0, 0, 1});
  }
  World world;
  Transform* parent = nullptr;
  Transform* child = nullptr;
};

TEST_F(TransformTest, WorldPoseComposesTheParents) {
  // The local offset (0,0,1) is scaled to (0,0,2), turned right to (2,0,0) and moved by the
  // parent's (1,0,0), giving (3,0,0).
  ExpectNear(child->position(), {3, 0, 0}, "position");
  ExpectNear(child->forward(), {1, 0, 0}, "forward");
  ExpectNear(child->right(), {0, 0, -1}, "right");
  ExpectNear(child->up(), {0, 1, 0}, "up");
  ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1}, "inverse");

  child->SetPosition({1, 0, 4});  // 4 m to the parent's left, halved by its scale
  ExpectNear(child->localPosition(), {-2, 0, 0}, "local from world");
  child->SetRotation(Quat::Identity());
  // Undoing the parent's 90 degree turn takes -90 degrees, which is reported as 270.
  ExpectNear(child->localEulerAngles(), {0, 270, 0}, "local rotation from world");
  ExpectNear(child->forward(), {0, 0, 1}, "world forward");
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
  Vec3 worldPos = child->position();
  // Keeping the world pose moves the parent's turn and scale into the child's own local values.
  child->SetParent(nullptr, true);
  ExpectNear(child->position(), worldPos, "kept world position");
  ExpectNear(child->forward(), {1, 0, 0}, "kept world rotation");
  ExpectNear(child->localScale(), {2, 2, 2}, "kept world scale");
  EXPECT_EQ(parent->childCount(), 0u);
  EXPECT_EQ(world.Roots().size(), 2u);

  child->SetParent(parent, false);
  ExpectNear(child->localPosition(), {3, 0, 0}, "kept local position");
  // The local (3,0,0) is doubled to (6,0,0), the right turn takes +x to -z, and the parent's
  // position is added: (1,0,-6).
  ExpectNear(child->position(), {1, 0, -6}, "moved with its new parent");
  EXPECT_EQ(world.Roots().size(), 1u);
  EXPECT_EQ(child->gameObject().Path(), "/P/C");

  // A parent cannot become its own descendant's child.
  parent->SetParent(child);
  // The refused call leaves the parent a root; accepting it would close a loop in the hierarchy.
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesInHierarchy) {
  GameObject* off = world.CreateObject("Off");
  off->SetActive(false);
  child->SetParent(&off->transform());
  // The object's own flag is untouched; only the state derived from its ancestors changes.
  EXPECT_TRUE(child->gameObject().activeSelf());
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
}

TEST_F(TransformTest, LookAtTurnsForwardToThePoint) {
  Transform& t = world.CreateObject("Eye")->transform();
  t.SetPosition({0, 1, 0});
  // The argument is a world point, not a direction: from (0,1,0) it gives (0,0,-5), and (3,4,0)
  // below gives (3,3,0).
  t.LookAt({0, 1, -5});
  ExpectNear(t.forward(), {0, 0, -1}, "behind");
  t.LookAt({3, 4, 0});  // 45 degrees up toward +x
  ExpectNear(t.forward(), Vec3{1, 1, 0}.Normalized(), "up and right");
  EXPECT_GT(t.up().y, 0) << "up leans to the world's up";
  // The offset to the point is zero here and has no direction to normalise.
  t.LookAt({0, 1, 0});  // its own position: no change
  ExpectNear(t.forward(), Vec3{1, 1, 0}.Normalized(), "unchanged");
}

TEST_F(TransformTest, MovingAParentBumpsTheVersionsOfItsChildren) {
  // The child's local values stay the same, so the version has to cover the world pose. Only a
  // difference is checked, not by how much it grows.
  uint64_t before = child->Version();
  parent->SetLocalPosition({0, 5, 0});
  EXPECT_NE(child->Version(), before);
}

}  // namespace
}  // namespace ash
