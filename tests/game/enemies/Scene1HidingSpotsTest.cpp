// Scene1's hiding spots hide a player who walks into them with a hunter after him: the
// volume reports him only once the spot's walls stand between him and the way he came.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyEye.h"
#include "tests/support/Frames.h"

namespace ash::test {
namespace {

constexpr float kPlayerPivot = 0.95f;  // the player's transform above his feet
constexpr float kWalk = 1.5f;          // m/s

// A spot and the player's way into it, in the spot's own frame (x, z on its floor): from
// outside its way in, through it, then round to where it hides him. The mother stands
// out beyond the way in, looking in, as she would come after him: farther than the
// easiest level's 3 m, so that entering forces her sight test.
struct Spot {
  const char* path;
  float walk[3][2];
  float mother[2];
};
const Spot kSpots[] = {
    {"/House/HidingSpots/MasterWardrobe", {{1.35f, 2.4f}, {1.35f, 0.8f}, {0.45f, 0.8f}}, {1.35f, 4.4f}},
    {"/House/HidingSpots/CoatCloset", {{1.35f, 2.4f}, {1.35f, 0.8f}, {0.45f, 0.8f}}, {1.35f, 4.4f}},
    // The cellar's room is smaller: she stands against its far wall.
    {"/House/HidingSpots/CellarCabinet", {{1.35f, 2.4f}, {1.35f, 0.8f}, {0.45f, 0.8f}}, {1.35f, 3.7f}},
    {"/House/HidingSpots/GuestLoftBed", {{1.8f, -0.9f}, {1.8f, 0.8f}, {0.5f, 0.8f}}, {1.8f, -2.8f}},
};

TEST(Scene1HidingSpots, AMotherStraightBehindLosesThePlayerAsHeStepsIn) {
  for (const Spot& spot : kSpots) {
    SCOPED_TRACE(spot.path);
    World world;
    ASSERT_TRUE(world.LoadSceneNow("Scene1"));
    world.Step(kFrameTime);
    world.FindByPath("/Vorna")->SetActive(false);  // one hunter at a time
    auto* mom = world.FindComponent<EnemyAIMom>();
    auto* eye = world.FindComponent<EnemyEye>();
    ASSERT_TRUE(mom && eye);
    // Only the spot tests her sight from now on, and she stays where she is put: no
    // patrol steps (no proximity chase, no attack), and an agent at speed 0 that stands
    // still. (Switched off, she would be out of the hunt and her eye would see nothing.)
    eye->ControlTime = eye->ControlSeeTime = 1000;
    Simulate(world, 1);
    mom->StopSequence("YolculukKontrol");
    mom->GetComponent<NavMeshAgent>()->speed = 0;

    const Transform& frame = world.FindByPath(spot.path)->transform();
    auto at = [&](const float p[2], float up) { return frame.TransformPoint({p[0], up, p[1]}); };
    GameObject& player = *world.FindByPath("/Player");
    player.transform().SetPosition(at(spot.walk[0], kPlayerPivot));
    Transform& body = mom->transform();
    body.SetPosition(at(spot.mother, 0));
    const Vec3 wayIn = at(spot.walk[1], 0);
    body.SetEulerAngles(
        {0, std::atan2(wayIn.x - body.position().x, wayIn.z - body.position().z) * 57.29578f, 0});
    Frames(world, 5);

    // Outside, he is in her sight: the chase is on.
    eye->ControlVisibility();
    ASSERT_TRUE(mom->seeplayer) << "she sees him outside the way in";

    GameObject& sign = *world.FindByPath("/Canvas/HiddenSign");
    auto* controller = player.GetComponent<CharacterController>();
    LogCapture log;
    bool entered = false;
    for (int leg = 1; leg < 3 && !entered; ++leg) {
      const Vec3 to = at(spot.walk[leg], 0);
      for (int i = 0; i < 400 && !entered; ++i) {
        Vec3 step = to - player.transform().position();
        step.y = 0;
        if (step.Length() < 0.03f) break;
        controller->Move(step.Normalized() * (kWalk * kFrameTime));
        world.Step(kFrameTime);
        entered = sign.activeSelf();
      }
    }
    ASSERT_TRUE(entered) << "the walk ends inside the spot";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Mom is controlling visibility due to distance"));
    EXPECT_FALSE(mom->seeplayer) << "her forced test meets the spot's walls";
  }
}

}  // namespace
}  // namespace ash::test
