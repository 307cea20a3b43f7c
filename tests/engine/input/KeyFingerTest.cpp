/*
 * Checks that held keys act as a finger dragging a UI widget. A key state set between frames is
 * picked up by the next world step, which updates the touch list and sends pointer events to the
 * widget, where a spy component logs them. KeyWorld loads a small scene around that widget and
 * gives access to the touch input, the spy and the virtual finger. Scenes without an input
 * section, or with a faulty one, are tried as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/Screen.h"
#include "tests/support/TestMain.h"

namespace ash {
namespace {

struct KeyFingerSpy : Behaviour {
  std::string log;
  void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
  void OnDrag(const PointerEvent& e) override { Add("drag", e); }
  void OnPointerUp(const PointerEvent& e) override { Add("up", e); }
  void Add(const char* kind, const PointerEvent& e) {
    // Positions are rounded to whole pixels, so a diagonal drag to (270.7, 220.7) is logged as
    // 271,221.
    log += std::string(log.empty() ? "" : " ") + kind + "@" + std::to_string(int(std::lround(e.position.x))) +
           "," + std::to_string(int(std::lround(e.position.y)));
  }
};
}  // namespace

// Stands outside the unnamed namespace because it defines a function declared in a header. The
// spy's type must be registered before a scene that names it is loaded.
void test::RegisterTestTypes() { TypeRegistry::Instance().Add<KeyFingerSpy, Behaviour>("KeyFingerSpy"); }

namespace {

std::string Scene(const std::string& inputSection) {
  // With anchors and pivot at the corner, the widget covers 100 to 300 by 100 to 200, so its
  // centre is (200,150). An empty section leaves the "input" key out altogether.
  return R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Joystick","components":[
      {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[100,100],"sizeDelta":[200,100]}},
      {"type":"Image"},{"type":"KeyFingerSpy"}]}]}])" +
         (inputSection.empty() ? "" : ",\"input\":" + inputSection) + "}";
}

struct KeyWorld {
  explicit KeyWorld(const std::string& section) {
    std::string error;
    ash::Result<> loaded = world.LoadSceneFromJson(Scene(section), "scenes/Keys.json");
    error = loaded.error();
    EXPECT_TRUE(loaded) << error;
  }
  TouchInput& in() { return *world.GetSystem<TouchInput>(); }
  KeyFingerSpy& spy() { return *world.FindByPath("/Canvas/Joystick")->GetComponent<KeyFingerSpy>(); }
  // Returns null when no key finger is present. The pointer refers into the current touch list, so
  // the tests fetch it again after each frame.
  const Touch* Finger() {
    for (const Touch& t : in().touches())
      if (t.fingerId == TouchInput::kKeyFingerId) return &t;
    return nullptr;
  }
  void Frame() { world.Step(1.0f / 60); }
  World world;
};

TEST(KeyFinger, KeysDragAVirtualFingerFromTheWidgetCentre) {
  KeyWorld k(R"({"keyFinger":"/Canvas/Joystick"})");
  k.Frame();
  EXPECT_EQ(k.Finger(), nullptr);
  k.in().SetKeyState(Key::W, true);
  k.Frame();
  ASSERT_NE(k.Finger(), nullptr);
  EXPECT_EQ(k.Finger()->phase, TouchPhase::Began);
  k.Frame();
  // Reach defaults to the larger half extent (100 pixels).
  EXPECT_EQ(k.Finger()->phase, TouchPhase::Moved);
  // The finger went down at the centre in the frame before; W now takes it up by the full reach,
  // 150 + 100 = 250.
  EXPECT_EQ(k.Finger()->position, Vec2(200, 250));
  k.Frame();
  EXPECT_EQ(k.Finger()->phase, TouchPhase::Stationary);
  k.in().SetKeyState(Key::Right, true);  // diagonal, normalised
  k.Frame();
  // The direction is normalised, so two keys move the finger 100 pixels in all, about 70.7 along
  // each axis.
  EXPECT_NEAR(k.Finger()->position.x, 200 + 100 / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(k.Finger()->position.y, 150 + 100 / std::sqrt(2.0f), 1e-3f);
  k.in().SetKeyState(Key::W, false);
  k.in().SetKeyState(Key::Right, false);
  k.Frame();
  EXPECT_EQ(k.Finger()->phase, TouchPhase::Ended);
  k.Frame();
  EXPECT_EQ(k.Finger(), nullptr);
  // The finger lifts where it last was and does not travel back to the centre first. The
  // stationary frame adds no drag.
  EXPECT_EQ(k.spy().log, "down@200,150 drag@200,250 drag@271,221 up@271,221");
}

TEST(KeyFinger, ReachOppositeKeysAndHiddenWidget) {
  KeyWorld k(R"({"keyFinger":"/Canvas/Joystick","keyFingerReach":40})");
  k.in().SetKeyState(Key::A, true);
  k.Frame();
  k.Frame();
  // The reach given in the scene replaces the default: 200 - 40 = 160.
  EXPECT_EQ(k.Finger()->position, Vec2(160, 150));
  k.in().SetKeyState(Key::D, true);  // opposite keys cancel out: the finger lifts
  k.Frame();
  EXPECT_EQ(k.Finger()->phase, TouchPhase::Ended);
  // A is still held, so releasing D puts the finger down afresh; the two frames let it begin and
  // move.
  k.in().SetKeyState(Key::D, false);
  k.Frame();
  k.Frame();
  k.world.FindByPath("/Canvas/Joystick")->SetActive(false);
  k.Frame();
  // Hiding the widget cancels the touch instead of ending it, although the key is still down.
  EXPECT_EQ(k.Finger()->phase, TouchPhase::Canceled);
  k.Frame();
  EXPECT_EQ(k.Finger(), nullptr);
}

TEST(KeyFinger, OnlyScenesThatNameAWidgetHaveOne) {
  KeyWorld k(R"({"keyFinger":"/Canvas/Joystick"})");
  EXPECT_NE(k.in().keyFingerWidget(), nullptr);
  std::string error;
  // Loaded into the same world, so the widget named by the former scene must be forgotten.
  ash::Result<> loaded = k.world.LoadSceneFromJson(Scene(""), "scenes/NoKeys.json");
  error = loaded.error();
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(k.in().keyFingerWidget(), nullptr);
  k.in().SetKeyState(Key::S, true);
  k.Frame();
  EXPECT_EQ(k.Finger(), nullptr);

  struct Case {
    const char* section;
    const char* message;
  };
  const Case cases[] = {
      {R"({"keyFinger":"/Canvas/Nope"})",
       "scenes/Keys.json: input.keyFinger: path \"/Canvas/Nope\" names no object"},
      {R"({"keyFinger":3})", "input.keyFinger: expected an object path or null"},
      {R"({"keyFingerReach":-1})", "input.keyFingerReach: expected a number of pixels"},
      {R"({"keys":"wasd"})", "input.keys: unknown key"},
  };
  for (const Case& c : cases) {
    World w;
    ash::Result<> loaded2 = w.LoadSceneFromJson(Scene(c.section), "scenes/Keys.json");
    error = loaded2.error();
    EXPECT_FALSE(loaded2);
    // Messages are matched as substrings, so only the first case also pins the scene path in
    // front.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ash
