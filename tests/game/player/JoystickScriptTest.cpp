/*
 * Feeds the joystick widget screen positions and checks the direction, the knob offset, the log
 * line and what listeners hear. Some tests call the pointer handlers directly; others put a finger
 * into TouchInput and step frames, so the event system finds the handler and the player really
 * walks. Joystick listeners hang on a static event shared by every joystick, so a test that adds
 * one takes it off again before its captured vector dies. The last tests use JoystickMovedEvent
 * alone, for threading and order.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/input/TouchInput.h"
#include "tests/game/player/PlayerWorld.h"

namespace ash::test {
namespace {

// Base centred at (200, 200) on screen, 200 wide: radius 100 pixels at canvas scale 1.
struct JoystickWorld : PlayerWorld {
  // One frame lets the joystick find its images and work out its radius, which the drags rely on.
  JoystickWorld() { Frames(1); }
  RectTransform& Knob() { return *joystick->innerRectTransform; }
  PointerEvent At(Vec2 p) {
    PointerEvent e;
    e.position = p;
    return e;
  }
};

TEST(JoystickScript, FindsItsImagesAndRadiusOnCreation) {
  JoystickWorld t;
  EXPECT_EQ(t.joystick->outerCircle.Get(),
            t.joystickObject->transform().GetChild(0)->gameObject().GetComponent<Image>());
  EXPECT_EQ(t.joystick->innerRectTransform->gameObject().name(), "Knob");
  EXPECT_FLOAT_EQ(t.joystick->radius, 100);
}

TEST(JoystickScript, DragSetsTheDirectionKnobAndLogLine) {
  struct Case {
    const char* what;
    Vec2 screen;
    Vec3 direction;
    Vec2 knob;
    const char* logged;
  };
  // Direction is the offset from the centre divided by the radius, cut to length 1; the knob sits
  // at direction times radius. (250,175) is offset (50,-25), so (0.5,-0.25). (0,0) is offset
  // (-200,-200), about 283 long, so it is scaled back to -0.70711 on each axis and the knob stops
  // on the rim.
  const Case cases[] = {
      {"at the centre", {200, 200}, {0, 0, 0}, {0, 0}, "Joystick Input Direction: (0.00, 0.00, 0.00)"},
      {"inside the base",
       {250, 175},
       {0.5f, -0.25f, 0},
       {50, -25},
       "Joystick Input Direction: (0.50, -0.25, 0.00)"},
      {"halfway up", {200, 250}, {0, 0.5f, 0}, {0, 50}, "Joystick Input Direction: (0.00, 0.50, 0.00)"},
      {"far outside to the right",
       {900, 200},
       {1, 0, 0},
       {100, 0},
       "Joystick Input Direction: (1.00, 0.00, 0.00)"},
      {"outside on a diagonal",
       {0, 0},
       {-0.70711f, -0.70711f, 0},
       {-70.711f, -70.711f},
       "Joystick Input Direction: (-0.71, -0.71, 0.00)"},
      {"exactly on the rim",
       {200, 100},
       {0, -1, 0},
       {0, -100},
       "Joystick Input Direction: (0.00, -1.00, 0.00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JoystickWorld t;
    LogCapture log;
    t.joystick->OnDrag(t.At(c.screen));
    EXPECT_NEAR(t.joystick->InputDirection.x, c.direction.x, 1e-4f);
    EXPECT_NEAR(t.joystick->InputDirection.y, c.direction.y, 1e-4f);
    // Compared exactly, unlike x and y: the stick works in a plane, so z has no rounding to allow
    // for.
    EXPECT_EQ(t.joystick->InputDirection.z, 0);
    EXPECT_NEAR(t.Knob().anchoredPosition.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(t.Knob().anchoredPosition.y, c.knob.y, 1e-3f);
    ASSERT_EQ(log.Messages(LogLevel::Info).size(), 1u);
    EXPECT_EQ(log.Messages(LogLevel::Info)[0], c.logged);
  }
}

TEST(JoystickScript, PressActsAsADragAndReleaseCentresWithoutLogging) {
  JoystickWorld t;
  std::vector<Vec2> heard;
  auto id = JoystickScript::onJoyStickMoved.Add([&](Vec2 v) { heard.push_back(v); });
  LogCapture log;
  // Offset (60,80) is exactly 100 long, a 3-4-5 triangle on the rim, so the direction is (0.6,0.8)
  // with no clamping needed.
  t.joystick->OnPointerDown(t.At({260, 280}));
  EXPECT_NEAR(t.joystick->InputDirection.x, 0.6f, 1e-5f);
  EXPECT_NEAR(t.joystick->InputDirection.y, 0.8f, 1e-5f);
  t.joystick->OnPointerUp(t.At({260, 280}));
  EXPECT_EQ(t.joystick->InputDirection, Vec3(0, 0, 0));
  EXPECT_EQ(t.Knob().anchoredPosition, Vec2(0, 0));
  EXPECT_EQ(log.Messages(LogLevel::Info).size(), 1u) << "only the press logs";
  // One call for the press and one for the release, so the release tells listeners although it
  // writes no log line.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[0].x, 0.6f, 1e-5f);
  EXPECT_NEAR(heard[0].y, 0.8f, 1e-5f);
  EXPECT_EQ(heard[1], Vec2(0, 0));
  EXPECT_TRUE(JoystickScript::onJoyStickMoved.Remove(id));
  // The id is used up by the first removal; a second one reports false instead of touching another
  // listener.
  EXPECT_FALSE(JoystickScript::onJoyStickMoved.Remove(id));
}

TEST(JoystickScript, HorizontalSettingStillReportsBothAxes) {
  JoystickWorld t;
  t.joystick->joyStickDirection = JoystickDirection::Horizontal;
  // 60 pixels straight up. If the setting filtered the vertical axis, y would be 0 here and not
  // 0.6.
  t.joystick->OnDrag(t.At({200, 260}));
  EXPECT_NEAR(t.joystick->InputDirection.y, 0.6f, 1e-5f);
}

TEST(JoystickScript, FingerThroughTheEventSystemWalksThePlayer) {
  JoystickWorld t;
  // The player starts slightly above the floor, so the fall is finished before any walking is
  // measured.
  t.Settle();
  auto& input = *t.world.GetSystem<TouchInput>();
  // Pressed on the knob: its handler is the joystick two levels up.
  ASSERT_TRUE(input.BeginTouch(1, {200, 200}));
  t.Frames(1);
  ASSERT_TRUE(input.MoveTouch(1, {200, 400}));  // dragged past the rim, straight up
  t.Frames(1);
  EXPECT_NEAR(t.joystick->InputDirection.y, 1.0f, 1e-5f);
  // Read after the stick is already at full tilt, so the 60 frames below measure one second of
  // steady walking: 5 units along z, the way an unturned player faces.
  const float z0 = t.player->transform().position().z;
  t.Frames(60);
  EXPECT_NEAR(t.player->transform().position().z - z0, 5.0f, 0.1f);
  ASSERT_TRUE(input.EndTouch(1));
  t.Frames(1);
  EXPECT_EQ(t.joystick->InputDirection, Vec3(0, 0, 0));
}

// Death and the ending hide the controls under a finger that stays down; its lift goes
// nowhere, so hiding is what lets go. Shown again, the stick is centred and still.
TEST(JoystickScript, HidingTheStickUnderAHeldFingerStopsThePlayer) {
  struct Case {
    const char* what;
    bool wholeCanvas;  // a parent of the stick hides, not the stick itself
  };
  for (const Case c : {Case{"the stick hidden", false}, Case{"its canvas hidden", true}}) {
    SCOPED_TRACE(c.what);
    JoystickWorld t;
    GameObject* shown = c.wholeCanvas ? t.canvasObject : t.joystickObject;
    t.Settle();
    std::vector<Vec2> heard;
    const auto listener = JoystickScript::onJoyStickMoved.Add([&](Vec2 d) { heard.push_back(d); });
    auto& input = *t.world.GetSystem<TouchInput>();
    ASSERT_TRUE(input.BeginTouch(1, {200, 200}));
    t.Frames(1);
    ASSERT_TRUE(input.MoveTouch(1, {200, 400}));
    t.Frames(1);
    ASSERT_NEAR(t.joystick->InputDirection.y, 1.0f, 1e-5f);
    // No frame is stepped between this call and the checks below, so the release has to happen
    // inside SetActive itself, not on a later update.
    shown->SetActive(false);
    EXPECT_EQ(t.joystick->InputDirection, Vec3(0, 0, 0));
    EXPECT_EQ(t.Knob().anchoredPosition, Vec2(0, 0));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), Vec2(0, 0)) << "listeners hear the release";
    const float z0 = t.player->transform().position().z;
    // The finger is still down and still moving. Were the old direction kept, 30 frames at 5 units
    // a second would carry the player 2.5 units.
    ASSERT_TRUE(input.MoveTouch(1, {220, 400}));
    t.Frames(30);
    EXPECT_NEAR(t.player->transform().position().z, z0, 1e-3f) << "the finger still down walks nothing";
    // Showing the stick again with the same finger down must not revive the drag; the direction
    // stays zero after two frames.
    shown->SetActive(true);
    t.Frames(2);
    EXPECT_EQ(t.joystick->InputDirection, Vec3(0, 0, 0));
    // The listener captures this iteration's vector by reference, so it has to go before the loop
    // body ends.
    JoystickScript::onJoyStickMoved.Remove(listener);
    ASSERT_TRUE(input.EndTouch(1));
    t.Frames(1);
  }
}

TEST(JoystickScript, ABrokenLayoutIsReportedOnCreation) {
  PlayerWorld t;
  GameObject* bare = t.world.CreateObject("Bare", t.canvasObject);
  bare->AddComponent<RectTransform>();
  // Capturing starts before the component is added, so the error is caught whether it comes at
  // once or in the first frame.
  LogCapture log;
  bare->AddComponent<JoystickScript>();
  t.Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no child for the joystick's base image"));
}

TEST(JoystickScript, ABaseWithoutWidthRefusesDrags) {
  JoystickWorld t;
  t.joystick->outerRectTransform->sizeDelta = {0, 0};
  // The radius was worked out from the old width in the first frame, so Start is run again by hand
  // to take in the zero width. A drag would then have no radius to divide by; it throws and leaves
  // the direction as it was.
  t.joystick->Start();
  EXPECT_THROW(t.joystick->OnDrag(t.At({250, 200})), std::runtime_error);
  EXPECT_EQ(t.joystick->InputDirection, Vec3(0, 0, 0));
}

TEST(JoystickMovedEvent, ListenersAddedAndRemovedFromManyThreadsAllLand) {
  JoystickMovedEvent event;
  constexpr int kThreads = 8, kPerThread = 200;
  std::vector<std::thread> threads;
  // One slot per thread, sized up front: each thread appends only to its own inner vector, so the
  // test needs no lock of its own.
  std::vector<std::vector<JoystickMovedEvent::ListenerId>> kept(kThreads);
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < kPerThread; ++k) {
        auto id = event.Add([](Vec2) {});
        // Every other one is removed again at once.
        if (k % 2)
          EXPECT_TRUE(event.Remove(id));
        else
          kept[size_t(i)].push_back(id);
        event.Invoke({1, 0});  // notifying meanwhile is safe
      }
    });
  for (auto& th : threads) th.join();
  // Odd k are removed at once and even k stay, so each thread leaves 100 listeners and the eight
  // together 800. The count is read only after all joins.
  EXPECT_EQ(event.ListenerCount(), size_t(kThreads * kPerThread / 2));
  for (auto& ids : kept)
    for (auto id : ids) EXPECT_TRUE(event.Remove(id));
  EXPECT_FALSE(event.HasListeners());
}

TEST(JoystickMovedEvent, NotifiesInRegistrationOrder) {
  JoystickMovedEvent event;
  std::string order;
  event.Add([&](Vec2) { order += "a"; });
  auto b = event.Add([&](Vec2) { order += "b"; });
  event.Add([&](Vec2) { order += "c"; });
  event.Invoke({});
  event.Remove(b);
  event.Invoke({});
  // The first call gives "abc"; with b gone the second gives "ac", so removal keeps the order of
  // those left.
  EXPECT_EQ(order, "abcac");
}

}  // namespace
}  // namespace ash::test
