// Scene1's start: where the hunters stand when the player arrives, and the doorway
// between the kitchen and the study.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"

namespace ash::test {
namespace {

TEST(Scene1Start, NeitherHunterChasesThePlayerInTheFirstSecond) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    WorldOptions options;
    options.seed = seed;
    World world(options);
    std::string error;
    ash::Result<> loaded = world.LoadSceneNow("Scene1");
    error = loaded.error();
    ASSERT_TRUE(loaded) << error;
    auto* mom = world.FindComponent<EnemyAIMom>();
    auto* vorna = world.FindComponent<EnemyAIVorna>();
    GameObject* player = world.Find("Player");
    ASSERT_TRUE(mom && vorna && player);
    EXPECT_GT(Distance(vorna->transform().position(), player->transform().position()), 4.5f + 1.0f);
    EXPECT_GT(Distance(mom->transform().position(), player->transform().position()), 3.5f + 1.0f);
    // Later a patrol may well bring one into the corridor, where she sees him.
    for (int frame = 0; frame < 60; ++frame) {
      world.Step(1.0f / 60);
      ASSERT_FALSE(vorna->seeplayer4) << "the old woman chases at " << frame / 60.0f << " s";
      ASSERT_FALSE(mom->seeplayer) << "the mother chases at " << frame / 60.0f << " s";
    }
  }
}

TEST(Scene1Start, KitchenAndStudyAreJoinedByTheirOwnDoor) {
  World world;
  std::string error;
  ash::Result<> loaded = world.LoadSceneNow("Scene1");
  error = loaded.error();
  ASSERT_TRUE(loaded) << error;
  NavMeshSystem& nav = *world.GetSystem<NavMeshSystem>();
  // Either side of the door in the wall at x = -4 (z 12..13); the corridor way is 10 m longer.
  const float length = nav.PathLength({-5.0f, 0, 12.5f}, {-3.0f, 0, 12.5f});
  ASSERT_GT(length, 0);
  EXPECT_LT(length, 3.0f);
}

}  // namespace
}  // namespace ash::test
