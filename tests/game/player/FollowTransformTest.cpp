/*
 * Checks how a FollowTransform tracks its target by stepping a small world by hand: position is
 * copied whole in one step, while rotation closes a share of the gap that grows with frame time.
 * Each test builds its own FollowWorld, changes the target, the player or the clock, steps, and
 * reads the hand or the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/player/FollowTransform.h"

namespace ash::test {
namespace {

// The hand is a root object, not a child of the player, so switching the player off does not
// switch the hand off with it.
struct FollowWorld {
  FollowWorld() {
    player = world.CreateObject("Player");
    target = world.CreateObject("Camera", player);
    target->transform().SetPosition({1, 2, 3});
    hand = world.CreateObject("Hand");
    hand->transform().SetPosition({5, 0, 0});
    follow = hand->AddComponent<FollowTransform>();
    follow->goFollow = target;
    follow->Player = player;
  }
  World world;
  GameObject *player, *target, *hand;
  FollowTransform* follow;
};

TEST(FollowTransform, SnapsToThePositionAndRecordsTheUnusedOffset) {
  FollowWorld t;
  t.world.Step(1.0f / 60);
  // Hand minus target as they stood before the snap: (5,0,0) - (1,2,3). Taken after the snap it
  // would be zero.
  EXPECT_EQ(t.follow->vectOffset, Vec3(4, -2, -3));
  EXPECT_EQ(t.hand->transform().position(), Vec3(1, 2, 3));
  t.target->transform().SetPosition({-2, 1, 0});
  t.world.Step(1.0f / 60);
  EXPECT_EQ(t.hand->transform().position(), Vec3(-2, 1, 0));
}

TEST(FollowTransform, RotationClosesSpeedTimesFrameTimeOfTheGap) {
  struct Case {
    float dt;
    float remainingFraction;
  };
  // speed 3: 1/60 s closes 5 %; a frame of 1/3 s or more snaps.
  for (Case c : {Case{1.0f / 60, 0.95f}, Case{0.1f, 0.7f}, Case{0.5f, 0.0f}}) {
    SCOPED_TRACE(c.dt);
    FollowWorld t;
    t.world.Step(c.dt);  // creation, and a first step with no gap
    t.target->transform().SetRotation(Quat::FromEuler(0, 40, 0));
    t.world.Step(c.dt);
    // At 0.1 s the step closes 3 * 0.1 = 0.3 of 40 degrees and leaves 28. At 0.5 s the product is
    // 1.5, which must count as 1 or the hand would turn past the target.
    EXPECT_NEAR(Angle(t.hand->transform().rotation(), t.target->transform().rotation()),
                40 * c.remainingFraction, 0.05f);
  }
}

TEST(FollowTransform, StandsStillWhileThePlayerIsInactiveOrTheGameIsPaused) {
  FollowWorld t;
  t.world.Step(1.0f / 60);
  t.player->SetActive(false);
  t.target->transform().SetPosition({9, 9, 9});
  t.world.Step(1.0f / 60);
  EXPECT_EQ(t.hand->transform().position(), Vec3(1, 2, 3));

  t.player->SetActive(true);
  // The position copy does not use frame time, so the (9,9,9) set earlier arrives now; the
  // rotation share is 3 * 0.
  t.world.SetTimeScale(0);
  t.target->transform().SetRotation(Quat::FromEuler(0, 90, 0));
  t.world.Step(1.0f / 60);
  EXPECT_EQ(t.hand->transform().position(), Vec3(9, 9, 9)) << "the position still snaps";
  EXPECT_LT(Angle(t.hand->transform().rotation(), Quat::Identity()), 1e-3f) << "but nothing turns";
}

TEST(FollowTransform, AMissingTargetIsAnErrorEachFrame) {
  FollowWorld t;
  t.follow->goFollow.Reset();
  LogCapture log;
  t.world.Step(1.0f / 60);
  t.world.Step(1.0f / 60);
  EXPECT_GE(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "goFollow"));
}

}  // namespace
}  // namespace ash::test
