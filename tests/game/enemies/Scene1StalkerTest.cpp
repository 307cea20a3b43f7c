// In Scene1 the stalker lands where the player can see her: from a place in every room,
// facing each way, every spot a teleport takes has a clear line from his camera to her,
// as his gaze tests it, and the house still gives her spots often.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/enemies/IlvaneAI.h"
#include "game/enemies/PlayerEye.h"
#include "game/enemies/SightLine.h"
#include "tests/support/Frames.h"

namespace ash::test {
namespace {

TEST(Scene1Stalker, EveryTeleportLandsInTheGazesClearLineFromTheCamera) {
  World world;
  ASSERT_TRUE(world.LoadSceneNow("Scene1"));
  world.Step(kFrameTime);
  for (const char* hunter : {"/Vorna", "/Mom"}) world.FindByPath(hunter)->SetActive(false);
  auto* ilvane = world.FindComponent<IlvaneAI>();
  auto* gaze = world.FindComponent<PlayerEye>();
  ASSERT_TRUE(ilvane && gaze);
  GameObject& player = *world.FindByPath("/Player");
  Transform& her = ilvane->transform();
  const Vec3 home = ilvane->initialPosition;
  int tries = 0, placed = 0;
  for (Transform* room : world.FindByPath("/Waypoints/Mom")->transform().children()) {
    SCOPED_TRACE(room->gameObject().name());
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
      player.transform().SetPosition(room->position() + Vec3{0, 0.95f, 0});
      player.transform().SetRotation(Quat::FromEuler(0, yaw, 0));
      Frames(world, 1);
      for (int i = 0; i < 10; ++i) {
        her.SetPosition(home);
        ilvane->teleportDistance = 1 + 11 * float(i) / 9;
        ilvane->Teleport();
        ++tries;
        if (Distance(her.position(), home) < 1) continue;
        ++placed;
        const SightLine line = MeasureSightLine(*gaze->myTransform, her);
        EXPECT_FALSE(SightBlocked(world, gaze->myTransform->position(), line.u, line.r, gaze->ObstacleMask))
            << "behind something at " << her.position().x << " " << her.position().y << " "
            << her.position().z;
      }
    }
  }
  // Narrow rooms (a corridor, a bathroom) have no spot 1 m clear of the walls: from
  // there she goes home.
  EXPECT_GE(placed, tries / 3) << placed << " of " << tries;
}

}  // namespace
}  // namespace ash::test
