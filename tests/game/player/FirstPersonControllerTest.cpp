/*
 * Drives the player's walking component on a small physics floor: each test sets the joystick, the
 * camera's heading or the stored preferences, runs a number of fixed frames and reads back
 * position, speed, animation and footstep state. A frame's work has a fixed order, which the
 * missing-reference tests pin down: the move, the sensitivity, the head animation and footsteps,
 * the recorded position, the pause mirror and last gravity. Walking is judged from measured speed
 * rather than from the stick, so falling counts too. Most tests settle the player on the floor
 * first, while those about falling lift it into the air.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Cursor.h"
#include "tests/game/player/PlayerWorld.h"

namespace ash::test {
namespace {

// Dropping the height keeps falling or settling out of a measured walking speed.
Vec3 Horizontal(Vec3 v) { return {v.x, 0, v.z}; }

// Average horizontal velocity over a second of walking with the joystick held.
Vec3 WalkVelocity(PlayerWorld& t, Vec3 stick, int frames = 60) {
  // The stick stays held after the function returns, so a caller that goes on running frames keeps
  // the player walking.
  t.joystick->InputDirection = stick;
  const Vec3 start = t.player->transform().position();
  t.Frames(frames);
  return Horizontal(t.player->transform().position() - start) / (frames * kFrame);
}

TEST(FirstPersonController, WalksRelativeToTheCameraHeadingWithPitchIgnored) {
  struct Case {
    const char* what;
    float yaw, pitch;
    Vec3 stick;
    Vec3 expected;  // m/s
  };
  // Full forward is 5 m/s and full sideways 3.5. In the diagonal case, 0.8 forward gives 4 and 0.6
  // sideways gives 2.1. Turned left, forward is -x and right is +z, hence (-4, 0, 2.1). Looking
  // straight up or down leaves the view direction no horizontal part, so the heading must still
  // come out right there.
  const Case cases[] = {
      {"full forward", 0, 0, {0, 1, 0}, {0, 0, 5}},
      {"forward while looking steeply down", 0, 80, {0, 1, 0}, {0, 0, 5}},
      {"forward while looking up, turned right", 90, -60, {0, 1, 0}, {5, 0, 0}},
      {"full sideways", 0, 0, {1, 0, 0}, {3.5f, 0, 0}},
      {"half forward, turned around", 180, 30, {0, 0.5f, 0}, {0, 0, -2.5f}},
      {"diagonal, turned left", -90, 0, {0.6f, 0.8f, 0}, {-4.0f, 0, 2.1f}},
      {"forward looking straight down, turned right", 90, 90, {0, 1, 0}, {5, 0, 0}},
      {"forward looking straight up, turned left", -37, -90, {0, 1, 0}, {-5 * 0.6018150f, 0, 5 * 0.7986355f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerWorld t;
    t.Settle();
    t.Look(c.yaw, c.pitch);
    Vec3 v = WalkVelocity(t, c.stick);
    EXPECT_NEAR(v.x, c.expected.x, 0.05f);
    EXPECT_NEAR(v.z, c.expected.z, 0.05f);
    EXPECT_NEAR(t.player->transform().position().y, 0.95f, 0.1f) << "walking must stay on the floor";
  }
}

TEST(FirstPersonController, WalkingNeedsMoreThanTheThresholdSpeed) {
  struct Case {
    Vec3 stick;
    bool walking;
  };
  // 0.3 forward is 1.5 m/s, 0.36 is 1.8; 0.45 sideways is 1.575, 0.55 is 1.925.
  const Case cases[] = {{{0, 0, 0}, false},     {{0, 0.3f, 0}, false}, {{0, 0.36f, 0}, true},
                        {{0.45f, 0, 0}, false}, {{0.55f, 0, 0}, true}, {{0, 1, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
    PlayerWorld t;
    t.Settle();
    t.joystick->InputDirection = c.stick;
    // Twenty frames are a third of a second, less than the 0.65 s a footstep waits, so the
    // scheduled call is still pending when it is counted.
    t.Frames(20);
    EXPECT_EQ(t.fpc->isWalkingAnim, c.walking) << "speed2 " << t.fpc->speed2;
    EXPECT_EQ(t.fpc->isFirst, c.walking) << "a footstep is scheduled only while walking";
    // One call after many walking frames shows that isFirst keeps further steps from being
    // scheduled while one is waiting.
    EXPECT_EQ(t.world.ScheduledCallCount(), c.walking ? 1u : 0u);
    t.Frames(1);
    EXPECT_EQ(t.anim->IsPlaying(c.walking ? "HeadBobAnimation" : "CameraIdle"), true);
    // The animations cross-fade, so the old one may still be playing. It just must not hold nearly
    // full weight any more.
    EXPECT_FALSE(t.anim->IsPlaying(c.walking ? "CameraIdle" : "HeadBobAnimation") &&
                 t.anim->GetWeight(c.walking ? "CameraIdle" : "HeadBobAnimation") > 0.99f);
  }
}

TEST(FirstPersonController, HeadBobSpeedFollowsTheMeasuredSpeed) {
  PlayerWorld t;
  t.Settle();
  t.joystick->InputDirection = {0, 1, 0};
  t.Frames(30);
  EXPECT_NEAR(t.fpc->speed2, 5.0f, 0.05f);
  // At 5 m/s the animation runs at 5 / 3.5, about 1.43 times its authored speed.
  EXPECT_NEAR(t.anim->GetSpeed("HeadBobAnimation"), t.fpc->speed2 / 3.5f, 0.05f);
  t.joystick->InputDirection = {0, 0.7f, 0};  // 3.5 m/s: the authored speed
  t.Frames(30);
  EXPECT_NEAR(t.anim->GetSpeed("HeadBobAnimation"), 1.0f, 0.02f);
}

TEST(FirstPersonController, GravityPullsUntilTheControllerIsGrounded) {
  PlayerWorld t;
  t.player->transform().SetPosition({0, 3, 0});
  t.Frames(2);
  ASSERT_FALSE(t.controller->isGrounded());
  const float vy = t.fpc->velocity.y;
  EXPECT_LT(vy, 0);
  t.Frames(1);
  // At 60 frames a second this is about -0.1635 m/s for the single frame.
  EXPECT_NEAR(t.fpc->velocity.y - vy, -9.81f * kFrame, 1e-4f) << "one frame of gravity per airborne frame";
  // Falling faster than 1.75 m/s counts as walking although the stick is at rest.
  bool walkedWhileFalling = false;
  // The fall of about 2 m takes some 40 frames. The limit of 120 keeps a player that never lands
  // from hanging the test.
  for (int i = 0; i < 120 && !t.controller->isGrounded(); ++i) {
    t.Frames(1);
    walkedWhileFalling |= t.fpc->isWalkingAnim;
  }
  EXPECT_TRUE(walkedWhileFalling);
  ASSERT_TRUE(t.controller->isGrounded());
  EXPECT_EQ(t.fpc->velocity.y, 0);
  EXPECT_NEAR(t.player->transform().position().y, 0.92f, 0.06f);
  // Walking follows measured speed, so it needs a few frames at rest after the landing before it
  // turns false.
  t.Frames(10);
  EXPECT_FALSE(t.fpc->isWalkingAnim);
}

TEST(FirstPersonController, FootstepsPlayAfterTheClipLengthMinusLeadFromTheSurfaceList) {
  struct Case {
    const char* floorTag;
    const char* expectedPrefix;
    bool terrain;
  };
  for (const Case& c : {Case{"House", "house", false}, Case{"Untagged", "other", true}}) {
    SCOPED_TRACE(c.floorTag);
    PlayerWorld t(c.floorTag);
    t.Settle();
    EXPECT_EQ(t.fpc->isSteppedOnTerrarian, c.terrain);
    t.joystick->InputDirection = {0, 1, 0};
    // Find the first walking frame, then the step sounds 1.0 - 0.35 s later.
    int frame = 0;
    // The limit makes a walk that never starts fail at the assertion below and not loop for ever.
    while (!t.fpc->isFirst && frame < 30) {
      t.Frames(1);
      ++frame;
    }
    ASSERT_TRUE(t.fpc->isFirst);
    ASSERT_TRUE(t.steps->clip);
    // Searching backwards from position 0 can match only at the start of the name, so this tests
    // for a prefix.
    EXPECT_EQ(t.steps->clip->name().rfind(c.expectedPrefix, 0), 0u) << t.steps->clip->name();
    // The clip names end in their index in the list, so the last digit must equal the index that
    // was drawn.
    EXPECT_EQ(t.steps->clip->name().back() - '0', t.fpc->RandomSoundStep);
    EXPECT_FALSE(t.steps->isPlaying()) << "choosing a clip does not start it";
    // The two checks bracket the delay of 1.0 - 0.35 = 0.65 s: 38 frames fall just short of it and
    // 40 are just past it.
    t.Frames(38);  // 0.633 s
    EXPECT_FALSE(t.steps->isPlaying());
    t.Frames(2);  // 0.667 s
    EXPECT_TRUE(t.steps->isPlaying());
    // The next frame schedules the following step at once.
    t.Frames(1);
    EXPECT_TRUE(t.fpc->isFirst);
    // Standing stops the sound every frame.
    t.joystick->InputDirection = {};
    t.Frames(2);
    EXPECT_FALSE(t.steps->isPlaying());
    EXPECT_FALSE(t.fpc->isWalkingAnim);
  }
}

TEST(FirstPersonController, TheLastSurfaceStayedOnChoosesTheList) {
  PlayerWorld t;
  // A rug (not "House") on the floor ahead.
  t.Floor("Rug", "Untagged", {0, 0.01f, 4}, {3, 0.02f, 2});
  t.Settle();
  EXPECT_FALSE(t.fpc->isSteppedOnTerrarian);
  t.joystick->InputDirection = {0, 1, 0};
  t.Frames(48);  // 4 m: on the rug
  EXPECT_TRUE(t.fpc->isSteppedOnTerrarian);
  t.Frames(30);  // off it again
  EXPECT_FALSE(t.fpc->isSteppedOnTerrarian);
}

TEST(FirstPersonController, AtTimeScaleZeroNothingMovesAndPendingStepsWait) {
  PlayerWorld t;
  t.Settle();
  t.joystick->InputDirection = {0, 1, 0};
  t.Frames(10);
  ASSERT_TRUE(t.fpc->isFirst);
  // In the air there is a fall for the zero time scale to hold back. On the floor the position
  // check would show nothing.
  t.player->transform().SetPosition(t.player->transform().position() + Vec3{0, 1, 0});  // in the air
  t.world.SetTimeScale(0);
  const Vec3 before = t.player->transform().position();
  const float vy = t.fpc->velocity.y;
  // These 120 frames would be 2 s at normal speed, well past the 0.65 s delay, so a step timed on
  // unscaled time would have played.
  t.Frames(120);
  EXPECT_EQ(t.player->transform().position(), before);
  EXPECT_EQ(t.fpc->velocity.y, vy) << "gravity adds nothing at frame time 0";
  EXPECT_FALSE(t.fpc->isWalkingAnim);
  EXPECT_FALSE(t.steps->isPlaying());
  EXPECT_TRUE(t.fpc->isFirst) << "the scheduled step waits on scaled time";
  EXPECT_EQ(CursorLockMode::None, Cursor::LockState(t.world));
}

TEST(FirstPersonController, SensitivityIsTheStoredSenOver25EveryFrame) {
  PlayerWorld t;
  t.Frames(1);
  EXPECT_FLOAT_EQ(t.fpc->sensitivity, 2.0f);
  // 65 / 25 = 2.6, and the 100 below gives 4. The new value shows after one frame without any call
  // to the component.
  t.world.prefs().SetFloat("Sen", 65);
  t.Frames(1);
  EXPECT_FLOAT_EQ(t.fpc->sensitivity, 2.6f);
  t.world.SetTimeScale(0);  // read while paused as well
  t.world.prefs().SetFloat("Sen", 100);
  t.Frames(1);
  EXPECT_FLOAT_EQ(t.fpc->sensitivity, 4.0f);

  PlayerWorld fresh;
  // The whole store is replaced, because PlayerWorld starts with a stored value, as the 2.0 above
  // shows.
  fresh.world.prefs() = PreferenceStore();
  fresh.Frames(1);
  EXPECT_EQ(fresh.fpc->sensitivity, 0.0f) << "no default: an absent \"Sen\" is 0";
}

TEST(FirstPersonController, MirrorsWhetherThePauseMenuIsShown) {
  PlayerWorld t;
  t.Frames(1);
  EXPECT_FALSE(t.fpc->MenuEnabled);
  t.stopMenu->SetActive(true);
  t.Frames(1);
  EXPECT_TRUE(t.fpc->MenuEnabled);
}

TEST(FirstPersonController, AMissingReferenceStopsTheRestOfTheStep) {
  PlayerWorld t;
  // The player starts in the air so that gravity, had it run, would have changed velocity.y from
  // 0.
  t.player->transform().SetPosition({0, 3, 0});
  t.fpc->Anim_Holder.Reset();
  LogCapture log;
  t.Frames(5);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Anim_Holder"));
  EXPECT_EQ(t.fpc->velocity.y, 0) << "gravity comes after the head animation and must not run";
  EXPECT_FLOAT_EQ(t.fpc->sensitivity, 2.0f) << "steps before the missing one ran";
}

TEST(FirstPersonController, EachMissingReferenceStopsTheStepThatUsesIt) {
  // Which later steps still ran: the move, the sensitivity, recording the position.
  // The pause mirror and gravity come after every use, so they never run.
  struct Case {
    const char* field;
    bool moved, sensitivityRead, positionRecorded;
  };
  const Case cases[] = {
      {"joystick", false, false, true},  // nothing moved: the last recorded position still holds
      {"playerCamera", false, false, true}, {"characterController", false, false, true},
      {"Anim_Holder", true, true, false},   {"SoundEffects", true, true, false},
      {"StopMenu", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    PlayerWorld t;
    t.player->transform().SetPosition({0, 3, 0});
    // The reference is removed after two complete frames, so there is already a falling speed and
    // a recorded position for the broken frames to keep or change.
    t.Frames(2);  // falling, the joystick at rest: standing still stops the footstep source
    ASSERT_LT(t.fpc->velocity.y, 0);
    // The menu is shown and "Sen" is changed after the last complete frame, so MenuEnabled or a
    // sensitivity of 75 / 25 = 3 can come only from a step that still runs.
    t.stopMenu->SetActive(true);
    t.world.prefs().SetFloat("Sen", 75);
    const std::string field = c.field;
    if (field == "joystick") t.fpc->joystick.Reset();
    if (field == "playerCamera") t.fpc->playerCamera.Reset();
    if (field == "characterController") t.fpc->characterController.Reset();
    if (field == "Anim_Holder") t.fpc->Anim_Holder.Reset();
    if (field == "SoundEffects") t.fpc->SoundEffects.Reset();
    if (field == "StopMenu") t.fpc->StopMenu.Reset();
    const float y = t.player->transform().position().y;
    const float vy = t.fpc->velocity.y;
    LogCapture log;
    t.Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.field));
    // The stick is at rest, so the move shows as falling: the height drops if the move ran and
    // stays the same if it did not.
    EXPECT_EQ(t.player->transform().position().y < y, c.moved);
    EXPECT_FLOAT_EQ(t.fpc->sensitivity, c.sensitivityRead ? 3.0f : 2.0f);
    EXPECT_EQ(t.fpc->lastPosition == t.player->transform().position(), c.positionRecorded);
    EXPECT_FALSE(t.fpc->MenuEnabled);
    // Gravity did not run, so a player that still moves keeps falling at the same speed and does
    // not get faster.
    EXPECT_EQ(t.fpc->velocity.y, vy);
  }
}

TEST(FirstPersonController, AShortFootstepListIsReportedNotReadPastItsEnd) {
  PlayerWorld t;
  t.fpc->Footstep.clear();
  t.Settle();
  t.joystick->InputDirection = {0, 1, 0};
  LogCapture log;
  t.Frames(10);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Footstep has no clip at index"));
  // The missing clip is reported before isFirst is set and before a call is scheduled, so no step
  // is left waiting to play nothing.
  EXPECT_FALSE(t.fpc->isFirst);
  EXPECT_EQ(t.world.ScheduledCallCount(), 0u);
}

TEST(FirstPersonController, DisabledItNeitherMovesNorFalls) {
  PlayerWorld t;
  t.player->transform().SetPosition({0, 3, 0});
  t.joystick->InputDirection = {0, 1, 0};
  t.Frames(1);
  t.fpc->speed = t.fpc->Sidespeed = 0;
  t.fpc->SetEnabled(false);
  const Vec3 before = t.player->transform().position();
  // Half a second of free fall would be more than 1 m, so an unchanged position shows that gravity
  // stops with the component.
  t.Frames(30);
  EXPECT_EQ(t.player->transform().position(), before);
}

}  // namespace
}  // namespace ash::test
