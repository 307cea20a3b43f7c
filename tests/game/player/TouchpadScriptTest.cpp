/*
 * Checks how the touchpad claims a finger, turns its movement into yaw on the player and pitch on
 * the camera, and lets it go. Fingers reach the pad by two routes: polling of TouchInput while
 * frames are stepped, and pointer events, which some tests deliver by calling the handlers
 * directly. PollingOnly shuts off the second route; without it a finger on the pad can arrive by
 * both. The claim is held in touchId, with -1 for none, and angles add up in yawRotation and
 * pitchRotation, scaled by the time of the last stepped frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/input/TouchInput.h"
#include "game/player/TouchpadScript.h"
#include "tests/game/player/PlayerWorld.h"

namespace ash::test {
namespace {

// The touchpad covers the right half of the 1280x720 screen: x 640..1280, y 0..720.
// "Sen" is 50, so the sensitivity is 2 and one pixel per 1/60 s frame turns 1/30 degree.
constexpr float kDegPerPixel = 2.0f / 60.0f;

struct TouchpadWorld : PlayerWorld {
  TouchpadWorld() {
    pad = world.CreateObject("Touchpad", canvasObject);
    auto* rt = pad->AddComponent<RectTransform>();
    rt->anchorMin = {0.5f, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    image = pad->AddComponent<Image>();
    touchpad = pad->AddComponent<TouchpadScript>();
    touchpad->touchpadBase = rt;
    touchpad->playerCamera = cameraObject->GetComponent<Camera>();
    touchpad->fpsController = fpc;
    Frames(1);
  }
  TouchInput& input() { return *world.GetSystem<TouchInput>(); }
  // Only the polling path sees fingers when the pad catches no pointer events.
  void PollingOnly() { image->raycastTarget = false; }
  PointerEvent Pointer(int id, Vec2 p) {
    PointerEvent e;
    e.pointerId = id;
    e.position = p;
    return e;
  }
  float PlayerYaw() { return player->transform().localEulerAngles().y; }

  GameObject* pad = nullptr;
  Image* image = nullptr;
  TouchpadScript* touchpad = nullptr;
};

TEST(TouchpadScript, OnTouchpadIncludesTheMinimumEdgesOnly) {
  TouchpadWorld t;
  struct Case {
    Vec2 p;
    bool on;
  };
  // The range is half open: 640 <= x < 1280 and 0 <= y < 720. So 640 and 0 are on the pad, while
  // 1280 and 720 are already off it.
  const Case cases[] = {{{640, 300}, true},   {{639.5f, 300}, false}, {{1279.9f, 300}, true},
                        {{1280, 300}, false}, {{900, 0}, true},       {{900, 719.9f}, true},
                        {{900, 720}, false},  {{100, 100}, false}};
  for (const Case& c : cases) EXPECT_EQ(t.touchpad->IsPointerOnTouchpad(c.p), c.on) << c.p.x << ", " << c.p.y;
}

TEST(TouchpadScript, PolledFingerIsClaimedTurnsAndIsReleased) {
  TouchpadWorld t;
  t.PollingOnly();
  ASSERT_TRUE(t.input().BeginTouch(4, {900, 300}));
  t.Frames(1);
  EXPECT_TRUE(t.touchpad->isTouching);
  EXPECT_TRUE(t.touchpad->isFirstTouch);
  EXPECT_EQ(t.touchpad->touchId, 4);
  // 100 pixels right and 30 down. At 1/30 degree a pixel that is about 3.33 degrees of yaw and 1
  // of pitch; screen y grows upwards, so pitch takes the y change with its sign turned.
  ASSERT_TRUE(t.input().MoveTouch(4, {1000, 270}));
  t.Frames(1);
  EXPECT_NEAR(t.touchpad->yawRotation, 100 * kDegPerPixel, 1e-4f);
  EXPECT_NEAR(t.touchpad->pitchRotation, 30 * kDegPerPixel, 1e-4f) << "dragging down looks down";
  EXPECT_NEAR(t.PlayerYaw(), 100 * kDegPerPixel, 1e-3f);
  EXPECT_NEAR(t.cameraObject->transform().localEulerAngles().x, 30 * kDegPerPixel, 1e-3f);
  // The next turn is measured from this point, so it has to move along with the finger.
  EXPECT_EQ(t.touchpad->previousTouchPosition, Vec2(1000, 270));
  ASSERT_TRUE(t.input().EndTouch(4));
  t.Frames(1);
  EXPECT_FALSE(t.touchpad->isTouching);
  EXPECT_FALSE(t.touchpad->isFirstTouch);
  EXPECT_EQ(t.touchpad->touchId, -1);
}

// Looking finds "Player" by name each time: with none the look stops at the turn with an
// error naming the touchpad, the camera still pitches, and the next look finds him again.
TEST(TouchpadScript, ALookWithNoPlayerLogsAndTurnsHimOnceHeIsBack) {
  TouchpadWorld t;
  t.PollingOnly();
  ASSERT_TRUE(t.input().BeginTouch(4, {900, 300}));
  t.Frames(1);
  // Renaming hides the player from the lookup by name while the test's own pointer to the object
  // stays valid.
  t.player->SetName("Elsewhere");
  LogCapture log;
  ASSERT_TRUE(t.input().MoveTouch(4, {1000, 270}));
  t.Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "MissingReferenceError: the field 'scene object \"Player\"' of TouchpadScript"));
  EXPECT_NEAR(t.PlayerYaw(), 0, 1e-3f);
  EXPECT_NEAR(t.cameraObject->transform().localEulerAngles().x, 30 * kDegPerPixel, 1e-3f);
  t.player->SetName("Player");
  // The stopped look had already added its 100 pixels to the yaw but left the kept position at x =
  // 900. From there to 1100 is 200 more, so the player ends at 300 pixels, or 10 degrees.
  ASSERT_TRUE(t.input().MoveTouch(4, {1100, 270}));
  t.Frames(1);
  // The stopped look never kept its position, so this one carries that movement too.
  EXPECT_NEAR(t.PlayerYaw(), 300 * kDegPerPixel, 1e-3f);
}

TEST(TouchpadScript, PointerEventsClaimTurnAndRelease) {
  TouchpadWorld t;
  t.touchpad->OnPointerDown(t.Pointer(7, {700, 100}));
  EXPECT_EQ(t.touchpad->touchId, 7);
  t.touchpad->OnDrag(t.Pointer(8, {800, 100}));  // another pointer: ignored
  EXPECT_EQ(t.touchpad->yawRotation, 0);
  t.world.Step(kFrame);  // the frame time of the drag below
  // 60 pixels left and 60 up from the press at (700,100), so both angles become -2 degrees.
  t.touchpad->OnDrag(t.Pointer(7, {640, 160}));
  EXPECT_NEAR(t.touchpad->yawRotation, -60 * kDegPerPixel, 1e-4f);
  EXPECT_NEAR(t.touchpad->pitchRotation, -60 * kDegPerPixel, 1e-4f) << "dragging up looks up";
  // Lifting a pointer that does not hold the claim must not free it, or a second finger could end
  // the first one's look.
  t.touchpad->OnPointerUp(t.Pointer(8, {0, 0}));
  EXPECT_EQ(t.touchpad->touchId, 7);
  t.touchpad->OnPointerUp(t.Pointer(7, {0, 0}));
  EXPECT_EQ(t.touchpad->touchId, -1);
  EXPECT_FALSE(t.touchpad->isTouching);
}

TEST(TouchpadScript, BothPathsTogetherApplyAMovementOnce) {
  TouchpadWorld t;
  ASSERT_TRUE(t.input().BeginTouch(0, {900, 300}));
  t.Frames(1);
  // The image still catches events here, so the movement can come in through polling and through
  // OnDrag in one frame. Counted twice, 100 pixels would give about 6.67 degrees and not 3.33.
  ASSERT_TRUE(t.input().MoveTouch(0, {1000, 300}));
  t.Frames(1);
  EXPECT_NEAR(t.touchpad->yawRotation, 100 * kDegPerPixel, 1e-4f);
  ASSERT_TRUE(t.input().EndTouch(0));
  t.Frames(1);
  EXPECT_EQ(t.touchpad->touchId, -1);
}

TEST(TouchpadScript, OnlyTheFirstFingerThatBeganOnThePadTurns) {
  for (bool polling : {true, false}) {
    SCOPED_TRACE(polling ? "polling only" : "polling and events");
    TouchpadWorld t;
    if (polling) t.PollingOnly();
    ASSERT_TRUE(t.input().BeginTouch(1, {800, 300}));
    ASSERT_TRUE(t.input().BeginTouch(2, {1100, 300}));
    ASSERT_TRUE(t.input().BeginTouch(3, {300, 600}));  // began off the pad
    t.Frames(1);
    EXPECT_EQ(t.touchpad->touchId, 1);
    ASSERT_TRUE(t.input().MoveTouch(2, {1200, 300}));
    ASSERT_TRUE(t.input().MoveTouch(3, {1000, 600}));  // slid onto the pad
    t.Frames(1);
    // Finger 2 began on the pad but after finger 1, and finger 3 began outside it, so neither
    // movement may turn anything.
    EXPECT_EQ(t.touchpad->yawRotation, 0);
    ASSERT_TRUE(t.input().MoveTouch(1, {200, 300}));  // slid off the pad: still turns
    t.Frames(1);
    // 800 to 200 is 600 pixels left, or -20 degrees: once claimed, a finger is followed wherever
    // it goes on the screen.
    EXPECT_NEAR(t.touchpad->yawRotation, -600 * kDegPerPixel, 1e-3f);
    ASSERT_TRUE(t.input().EndTouch(1));
    t.Frames(1);
    ASSERT_TRUE(t.input().MoveTouch(2, {900, 300}));  // free now, but 2 began earlier
    t.Frames(1);
    EXPECT_NEAR(t.touchpad->yawRotation, -600 * kDegPerPixel, 1e-3f);
    EXPECT_EQ(t.touchpad->touchId, -1);
  }
}

// Covers three ways a claimed finger can vanish without an ordinary release reaching the pad. Each
// must clear the claim, or the pad would wait for a finger that is gone and refuse the next one.
TEST(TouchpadScript, AFingerCancelledOrGoneUnseenReleasesTheClaim) {
  enum class Way { CancelOnPad, CancelOnAButtonOverThePad, LiftWhileDisabled };
  for (Way way : {Way::CancelOnPad, Way::CancelOnAButtonOverThePad, Way::LiftWhileDisabled}) {
    SCOPED_TRACE(int(way));
    TouchpadWorld t;
    if (way == Way::CancelOnAButtonOverThePad) {
      // Like the pause button: inside the pad's area, on top, takes the press.
      GameObject* button = t.world.CreateObject("Pause", t.canvasObject);
      auto* rt = button->AddComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = {1, 1};
      rt->pivot = {1, 1};
      rt->sizeDelta = {100, 100};
      button->AddComponent<Image>();
    }
    // The button hangs from the top right corner and covers x 1180 to 1280 and y 620 to 720, so
    // (1230,670) is its middle. It takes the pointer events, which leaves polling as the pad's way
    // to claim this finger.
    const Vec2 at = way == Way::CancelOnAButtonOverThePad ? Vec2{1230, 670} : Vec2{900, 300};
    ASSERT_TRUE(t.input().BeginTouch(5, at));
    t.Frames(1);
    ASSERT_EQ(t.touchpad->touchId, 5);
    if (way == Way::LiftWhileDisabled) {
      // The lift happens during a frame the pad does not take part in, so it has to notice after
      // being enabled that finger 5 is no longer there.
      t.touchpad->SetEnabled(false);
      ASSERT_TRUE(t.input().EndTouch(5));
      t.Frames(1);
      t.touchpad->SetEnabled(true);
    } else {
      ASSERT_TRUE(t.input().CancelTouch(5));
    }
    t.Frames(2);
    EXPECT_EQ(t.touchpad->touchId, -1);
    EXPECT_FALSE(t.touchpad->isTouching);
    EXPECT_FALSE(t.touchpad->isFirstTouch);
    // Looking works again with the next finger.
    ASSERT_TRUE(t.input().BeginTouch(6, {900, 300}));
    t.Frames(1);
    ASSERT_TRUE(t.input().MoveTouch(6, {930, 300}));
    t.Frames(1);
    EXPECT_EQ(t.touchpad->touchId, 6);
    // 30 pixels from the new press make 1 degree; the earlier finger did not move and adds
    // nothing.
    EXPECT_NEAR(t.touchpad->yawRotation, 30 * kDegPerPixel, 1e-4f);
  }
}

// A mouse is always finger 0: lifted in a frame the pad sat out and pressed again, it is
// a new press, and the look goes on from where it is pressed, not from where it lifted.
TEST(TouchpadScript, AFingerIdLiftedUnseenAndPressedAgainLooksFromTheNewPress) {
  for (bool polling : {true, false}) {
    SCOPED_TRACE(polling ? "polling only" : "polling and events");
    TouchpadWorld t;
    if (polling) t.PollingOnly();
    ASSERT_TRUE(t.input().BeginTouch(0, {900, 300}));
    t.Frames(1);
    t.touchpad->SetEnabled(false);
    ASSERT_TRUE(t.input().EndTouch(0));
    t.Frames(1);
    t.touchpad->SetEnabled(true);
    ASSERT_TRUE(t.input().BeginTouch(0, {1100, 300}));
    t.Frames(1);
    ASSERT_TRUE(t.input().MoveTouch(0, {1130, 300}));
    t.Frames(1);
    EXPECT_EQ(t.touchpad->touchId, 0);
    // Measured from the new press, 1100 to 1130 is 30 pixels, or 1 degree. Had the position of the
    // first press at 900 been kept, the same move would count 230 pixels and the view would jump
    // by more than 7 degrees.
    EXPECT_NEAR(t.touchpad->yawRotation, 30 * kDegPerPixel, 1e-4f);
  }
}

// The stalker's pull disables the pad for single frames; a finger put down in such a frame
// showed its Began only then, and without a catch-up could not look until lifted.
TEST(TouchpadScript, AFingerPutDownWhileThePadSatOutAFrameStillLooks) {
  struct Case {
    const char* what;
    Vec2 downBefore;  // a finger already down before the pad sat out; x < 0: none
    Vec2 downDuring;  // the finger put down in the frame the pad sat out
    bool looks;
  };
  const Case cases[] = {
      {"put down on the pad", {-1, 0}, {900, 300}, true},
      {"put down off the pad", {-1, 0}, {300, 300}, false},
      {"down off the pad before, slid onto it meanwhile", {300, 300}, {-1, 0}, false},
  };
  for (bool polling : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (polling ? ", polling only" : ", polling and events"));
      TouchpadWorld t;
      if (polling) t.PollingOnly();
      const bool before = c.downBefore.x >= 0;
      if (before) {
        ASSERT_TRUE(t.input().BeginTouch(1, c.downBefore));
        t.Frames(1);
      }
      // From here until it is enabled again the pad misses one frame, in which the finger either
      // goes down or slides from x = 300 to 900. Afterwards both look alike, a finger resting on
      // the pad, yet only the one that began there may be claimed.
      t.touchpad->SetEnabled(false);
      if (before)
        ASSERT_TRUE(t.input().MoveTouch(1, {900, 300}));
      else
        ASSERT_TRUE(t.input().BeginTouch(1, c.downDuring));
      t.Frames(1);
      t.touchpad->SetEnabled(true);
      t.Frames(1);
      ASSERT_TRUE(t.input().MoveTouch(1, {960, 300}));
      t.Frames(1);
      // From 900 to 960 is 60 pixels, or 2 degrees. A finger that began off the pad turns nothing
      // and leaves touchId at -1, even though it ends on the pad.
      EXPECT_NEAR(t.touchpad->yawRotation, c.looks ? 60 * kDegPerPixel : 0, 1e-4f);
      EXPECT_EQ(t.touchpad->touchId, c.looks ? 1 : -1);
    }
  }
}

TEST(TouchpadScript, PitchClampsAtNinetyAndYawAccumulatesWithoutWrapping) {
  TouchpadWorld t;
  t.touchpad->OnPointerDown(t.Pointer(0, {700, 700}));
  t.world.Step(kFrame);
  // 20700 pixels down would be 690 degrees, so the pitch stops at 90. The drag back up covers
  // 40000 pixels, far more than the 180 degrees to the other limit, and stops at -90.
  t.touchpad->OnDrag(t.Pointer(0, {700, -20000}));
  EXPECT_EQ(t.touchpad->pitchRotation, 90.0f);
  t.touchpad->OnDrag(t.Pointer(0, {700, 20000}));
  EXPECT_EQ(t.touchpad->pitchRotation, -90.0f);
  Vec3 up = t.cameraObject->transform().localRotation() * Vec3::Forward();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "pitch -90 looks straight up";
  float x = 700;
  // Four drags of 3000 pixels add up to 400 degrees. The y value stays at 20000, so the pitch is
  // left alone.
  for (int i = 0; i < 4; ++i) t.touchpad->OnDrag(t.Pointer(0, {x += 3000, 20000}));
  EXPECT_NEAR(t.touchpad->yawRotation, 12000 * kDegPerPixel, 1e-2f);
  EXPECT_GT(t.touchpad->yawRotation, 360.0f);
  Quat expected = Quat::FromEuler(0, t.touchpad->yawRotation, 0);
  // Compares orientations and not numbers, since a yaw of 400 degrees faces the same way as 40.
  EXPECT_LT(Angle(t.player->transform().localRotation(), expected), 0.01f);
}

TEST(TouchpadScript, PausedDragTurnsNothingButFollowsTheFinger) {
  TouchpadWorld t;
  t.PollingOnly();
  ASSERT_TRUE(t.input().BeginTouch(0, {900, 300}));
  t.Frames(1);
  // Zero time scale makes the frame time zero, so a movement of any size is worth zero degrees.
  t.world.SetTimeScale(0);
  ASSERT_TRUE(t.input().MoveTouch(0, {1100, 400}));
  t.Frames(1);
  EXPECT_EQ(t.touchpad->yawRotation, 0);
  EXPECT_EQ(t.touchpad->pitchRotation, 0);
  EXPECT_EQ(t.touchpad->previousTouchPosition, Vec2(1100, 400));
  t.world.SetTimeScale(1);
  // Only the 10 pixels since the paused position count. Measured from the press at 900 it would be
  // 210, a jump of 7 degrees.
  ASSERT_TRUE(t.input().MoveTouch(0, {1110, 400}));
  t.Frames(1);
  EXPECT_NEAR(t.touchpad->yawRotation, 10 * kDegPerPixel, 1e-4f) << "nothing jumps on resume";
}

TEST(TouchpadScript, ALookStepOverridesTurnsMadeElsewhere) {
  TouchpadWorld t;
  t.touchpad->OnPointerDown(t.Pointer(0, {700, 300}));
  t.player->transform().SetLocalRotation(Quat::FromEuler(0, 123, 0));
  t.cameraObject->transform().SetLocalRotation(Quat::FromEuler(20, 0, 0));
  t.world.Step(kFrame);
  // A drag that goes nowhere still writes both rotations. They are set from the stored yaw and
  // pitch, here 0, and not added to the current ones, so the 123 and 20 degrees set above are
  // lost. Code that turns the player by other means has to reckon with this.
  t.touchpad->OnDrag(t.Pointer(0, {700, 300}));
  EXPECT_LT(Angle(t.player->transform().localRotation(), Quat::Identity()), 0.01f);
  EXPECT_LT(Angle(t.cameraObject->transform().localRotation(), Quat::Identity()), 0.01f);
}

// The second pad has a base and a camera but no fpsController. Comparing the whole list of errors
// shows that three frames give one message, not one a frame.
TEST(TouchpadScript, WithoutTheMovementComponentItLogsOnceAndHasNoEffect) {
  TouchpadWorld t;
  GameObject* other = t.world.CreateObject("Pad2", t.canvasObject);
  LogCapture log;
  auto* pad = other->AddComponent<TouchpadScript>();
  pad->touchpadBase = t.pad->GetComponent<RectTransform>();
  pad->playerCamera = t.cameraObject->GetComponent<Camera>();
  t.Frames(3);
  EXPECT_EQ(log.Messages(LogLevel::Error),
            std::vector<std::string>{"FirstPersonController referans\xEF\xBF\xBD eksik."});
  pad->OnPointerDown(t.Pointer(0, {700, 300}));
  pad->OnDrag(t.Pointer(0, {900, 300}));
  EXPECT_EQ(pad->yawRotation, 0);
  // The finger is still followed although the angles stay at zero, the same as in a paused drag.
  EXPECT_EQ(pad->previousTouchPosition, Vec2(900, 300));
}

TEST(TouchpadScript, WithoutAPlayerObjectTheStepStopsWithAnError) {
  TouchpadWorld t;
  t.player->SetName("Someone");
  LogCapture log;
  t.touchpad->OnPointerDown(t.Pointer(0, {700, 300}));
  // Called directly, the handler lets the exception out to its caller, whereas in a stepped frame
  // the same failure shows up in the log. It is thrown before the kept position is updated, so
  // that still holds the press at x = 700.
  EXPECT_THROW(t.touchpad->OnDrag(t.Pointer(0, {800, 300})), std::runtime_error);
  EXPECT_EQ(t.touchpad->previousTouchPosition, Vec2(700, 300));
}

}  // namespace
}  // namespace ash::test
