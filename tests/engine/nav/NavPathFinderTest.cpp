#include <gtest/gtest.h>

#include "NavTestSupport.h"
#include "engine/nav/NavPathFinder.h"

namespace ash::test {
namespace {

// Two rooms side by side with a doorway in the wall between them (x = 0, doorway at
// z in -0.75..0.75), and a door leaf standing in it.
struct TwoRooms : NavScene {
  GameObject* door = nullptr;
  TwoRooms() {
    Floor(12);
    Box("WallA", {0, 1.25f, -3.375f}, {0.2f, 2.5f, 5.25f});
    Box("WallB", {0, 1.25f, 3.375f}, {0.2f, 2.5f, 5.25f});
    door = Box("Door", {0, 1.25f, 0}, {0.1f, 2.5f, 1.5f});
  }
  std::unique_ptr<NavPathFinder> Bake(bool withoutDoor) {
    auto mesh = NavPathFinder::Bake(world->Roots(), NavBakeSettings{},
                                    [&](const GameObject& o) { return withoutDoor && &o == door; });
    EXPECT_TRUE(mesh) << mesh.error();
    return mesh ? std::move(*mesh) : nullptr;
  }
};

TEST(NavPathFinder, ThePathTurnsThroughTheDoorwayAndAShutDoorCutsIt) {
  TwoRooms rooms;
  const Vec3 from{-4, 0, -4}, to{4, 0, 4};
  std::vector<Vec3> corners;

  auto open = rooms.Bake(true);
  ASSERT_TRUE(open->FindPath(from, to, &corners));
  ASSERT_GE(corners.size(), 3u) << "start, the doorway's turns, the goal";
  EXPECT_NEAR(corners.back().x, 4, 0.05f);
  EXPECT_NEAR(corners.back().z, 4, 0.05f);
  bool throughDoorway = false;
  for (const Vec3& c : corners) throughDoorway |= std::fabs(c.x) < 0.6f && std::fabs(c.z) < 0.75f;
  EXPECT_TRUE(throughDoorway);
  // Longer than the straight line, shorter than round the far ends of the wall.
  const float length = open->PathLength(from, to);
  EXPECT_GT(length, 11.3f);
  EXPECT_LT(length, 13.0f);

  auto shut = rooms.Bake(false);
  EXPECT_FALSE(shut->FindPath(from, to, &corners));
  EXPECT_LT(shut->PathLength(from, to), 0);
  EXPECT_TRUE(shut->FindPath(from, {-1, 0, 3}, &corners)) << "its own room is still reached";
}

TEST(NavPathFinder, NearestPointsStayWithinTheBoxAsked) {
  TwoRooms rooms;
  auto mesh = rooms.Bake(true);
  Vec3 on;
  // Above the floor: the mesh below it.
  ASSERT_TRUE(mesh->NearestWithin({-3, 1.0f, -3}, {0.2f, 2.0f, 0.2f}, &on));
  EXPECT_NEAR(on.y, 0, 0.1f);
  // Inside the wall, where the mesh is kept a radius away: none that close, but the
  // widening search finds the floor beside it.
  EXPECT_FALSE(mesh->NearestWithin({0, 0, -3}, {0.2f, 0.5f, 0.2f}, &on));
  ASSERT_TRUE(mesh->Nearest({0, 0, -3}, 0.2f, &on));
  EXPECT_GT(std::fabs(on.x), 0.3f);
  // Off the floor altogether.
  EXPECT_FALSE(mesh->Nearest({40, 0, 40}, 0.5f, &on));
}

}  // namespace
}  // namespace ash::test
