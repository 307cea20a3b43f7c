/*
 * Drives simulated touches through the event system and checks which widget hears about them.
 * Routing lays out overlapping widgets that each carry a PointerSpy, and ButtonWorld a button with
 * a click counter; both build on WidgetWorld. A touch is queued on the input and takes effect when
 * Frame steps the world, so the tests step after a change before they look at the recorded calls.
 * Table tests build a fresh world for each case.
 */
#include <functional>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/WidgetFixture.h"

namespace ash::test {
namespace {

struct Routing : WidgetWorld {
  // B overlaps A only in the square from 100 to 200 on both axes. AChild's position counts from
  // A's corner at the origin, so it covers 50 to 100 on screen and stays clear of B.
  Routing() {
    a = Widget("A", {0, 0}, {200, 200});
    child = Widget("AChild", {50, 50}, {50, 50}, a);
    b = Widget("B", {100, 100}, {200, 200});
    for (GameObject* o : {a, child, b}) o->AddComponent<PointerSpy>();
  }
  // Which widget a tap reached ("" for none).
  std::string Reached() {
    // Names are joined, so a tap that wrongly reached two widgets gives "AB" and matches neither
    // single name.
    std::string out;
    for (GameObject* o : {a, child, b})
      if (!o->GetComponent<PointerSpy>()->calls.empty()) out += o->name();
    return out;
  }
  PointerSpy& Spy(GameObject* o) { return *o->GetComponent<PointerSpy>(); }
  GameObject *a, *child, *b;
};

class PointerRouting : public ::testing::Test, public Routing {};

TEST_F(PointerRouting, PressReachesTheTopmostShownTarget) {
  struct Case {
    const char* what;
    Vec2 point;
    std::function<void(Routing&)> change;
    const char* expected;
  };
  // The point (150, 150) lies in both A and B, so a change to B shows whether the tap falls
  // through to A or stops. A null change leaves the layout as built.
  const Case cases[] = {
      {"later sibling over earlier", {150, 150}, nullptr, "B"},
      {"child over its parent", {60, 60}, nullptr, "AChild"},
      {"only the lower one there", {20, 20}, nullptr, "A"},
      {"only the upper one there", {250, 250}, nullptr, "B"},
      {"nothing there", {500, 500}, nullptr, ""},
      {"upper not a raycast target",
       {150, 150},
       [](Routing& t) { t.b->GetComponent<Image>()->raycastTarget = false; },
       "A"},
      {"upper object inactive", {150, 150}, [](Routing& t) { t.b->SetActive(false); }, "A"},
      {"upper image disabled",
       {150, 150},
       [](Routing& t) { t.b->GetComponent<Image>()->SetEnabled(false); },
       "A"},
      {"upper without a handler still blocks",
       {150, 150},
       [](Routing& t) { t.Spy(t.b).SetEnabled(false); },
       ""},
      {"canvas disabled", {20, 20}, [](Routing& t) { t.canvas->SetEnabled(false); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This local world, not the fixture's, takes the change, so a disabled widget or canvas can't
    // leak into the next case.
    Routing t;
    if (c.change) c.change(t);
    t.Tap(3, c.point);
    EXPECT_EQ(t.Reached(), c.expected);
  }
}

TEST_F(PointerRouting, ChildGraphicPassesThePressToItsHandler) {
  // A base image under a handler-less child: the press goes to the nearest handler up.
  GameObject* stick = Widget("Stick", {600, 100}, {200, 200});
  GameObject* base = Widget("Base", {0, 0}, {200, 200}, stick);
  // Knob covers 675 to 725 by 175 to 225 on screen, so the tap at (700, 200) hits it first and has
  // to climb past Base to Stick.
  Widget("Knob", {75, 75}, {50, 50}, base);
  auto* spy = stick->AddComponent<PointerSpy>();
  Tap(0, {700, 200});
  EXPECT_EQ(spy->Kinds(), "down0 up0");
  // The search stops at the canvas: behaviours of the objects above it are no widgets.
  GameObject* rig = world.CreateObject("Rig");
  auto* rigSpy = rig->AddComponent<PointerSpy>();
  // Rig becomes an ancestor of every widget on the main canvas, so a search that went on past the
  // canvas would find its spy.
  canvasObject->transform().SetParent(&rig->transform());
  Widget("Plain", {900, 100}, {100, 100});
  Tap(0, {950, 150});
  EXPECT_TRUE(rigSpy->calls.empty());
}

TEST_F(PointerRouting, LaterCanvasByOrderIsOnTop) {
  GameObject* top = world.CreateObject("Overlay");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  GameObject* cover = world.CreateObject("Cover", top);
  auto* rt = cover->AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size make the cover fill its whole canvas, so it
  // lies under any tapped point.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  cover->AddComponent<Image>();
  auto* coverSpy = cover->AddComponent<PointerSpy>();
  // The overlay comes after the main canvas in the scene; order decides, then sinks it.
  Tap(1, {20, 20});
  EXPECT_EQ(coverSpy->Kinds(), "down1 up1");
  EXPECT_EQ(Reached(), "");
  // The order changes on a live canvas, and the next tap must already follow it.
  top->GetComponent<Canvas>()->sortingOrder = -1;
  // Without this the first tap's calls would fail the final check.
  coverSpy->calls.clear();
  Tap(1, {20, 20});
  EXPECT_EQ(Reached(), "A");
  EXPECT_TRUE(coverSpy->calls.empty());
}

TEST_F(PointerRouting, PressedWidgetKeepsDragAndUpOutsideItsRectangle) {
  ASSERT_TRUE(input().BeginTouch(4, {20, 20}));
  // A step after each input gives every move its own drag call; the indices into calls below rely
  // on that.
  Frame();
  ASSERT_TRUE(input().MoveTouch(4, {900, 600}));  // over nothing
  Frame();
  ASSERT_TRUE(input().MoveTouch(4, {150, 150}));  // over B
  Frame();
  ASSERT_TRUE(input().EndTouch(4, {1000, 10}));
  Frame();
  EXPECT_EQ(Spy(a).Kinds(), "down4 drag4 drag4 up4");
  EXPECT_EQ(Spy(a).calls[1].position, Vec2(900, 600));
  // The release point differs from the last move, which shows that the up event carries its own
  // position and adds no drag.
  EXPECT_EQ(Spy(a).calls[3].position, Vec2(1000, 10));
  EXPECT_TRUE(Spy(b).calls.empty());
  EXPECT_EQ(events().PressedObject(4), nullptr);
}

TEST_F(PointerRouting, SecondPointerDoesNotStealAHeldWidget) {
  ASSERT_TRUE(input().BeginTouch(1, {20, 20}));
  Frame();
  EXPECT_EQ(events().PressedObject(1), a);
  // A second finger on the same widget, then on another one.
  ASSERT_TRUE(input().BeginTouch(2, {30, 30}));
  // (250, 250) lies on B alone, so pointer 3 takes a free widget while pointer 2 asks for one
  // already held.
  ASSERT_TRUE(input().BeginTouch(3, {250, 250}));
  Frame();
  // Pointers 2 and 3 now cross over to each other's widgets, and pointer 1 leaves A. None of this
  // may change who holds what.
  ASSERT_TRUE(input().MoveTouch(2, {250, 250}));
  ASSERT_TRUE(input().MoveTouch(3, {40, 40}));
  ASSERT_TRUE(input().MoveTouch(1, {700, 700}));
  Frame();
  // Pointer 2 lifts over A, which must not end the press that pointer 1 still has there.
  ASSERT_TRUE(input().EndTouch(2, {20, 20}));
  ASSERT_TRUE(input().EndTouch(3));
  Frame();
  EXPECT_EQ(events().PressedObject(1), a);
  ASSERT_TRUE(input().EndTouch(1));
  Frame();
  // Pointer 2 shows up in neither list: its press was refused, and moving over B later did not
  // start one.
  EXPECT_EQ(Spy(a).Kinds(), "down1 drag1 up1");
  EXPECT_EQ(Spy(b).Kinds(), "down3 drag3 up3");
  // Once the first finger is gone the widget takes a new press.
  Tap(2, {20, 20});
  EXPECT_EQ(Spy(a).Kinds(), "down1 drag1 up1 down2 up2");
}

struct ButtonWorld : WidgetWorld {
  ButtonWorld() {
    buttonObject = Widget("Button", {100, 100}, {100, 50});
    button = buttonObject->AddComponent<Button>();
    // The spy lets this widget take a press of its own, so the "down elsewhere" case starts on a
    // real handler and not on empty space.
    Widget("Elsewhere", {400, 100}, {100, 50})->AddComponent<PointerSpy>();
    // The listener captures this, so the world must stay where it was built.
    button->onClick.AddListener([this] { ++clicks; });
  }
  GameObject* buttonObject;
  Button* button;
  int clicks = 0;
};

class ButtonClicks : public ::testing::Test, public ButtonWorld {};

TEST_F(ButtonClicks, ClickNeedsDownAndUpOnAUsableButton) {
  struct Case {
    const char* what;
    std::function<void(ButtonWorld&)> change;
    Vec2 down, up;
    int expected;
  };
  // The button spans 100 to 200 by 100 to 150. Its minimum edge counts as inside and its maximum
  // edge as outside, so a release at (100, 100) clicks and one at (200, 150) does not.
  const Vec2 on{150, 125}, otherWidget{450, 125}, nothing{900, 600};
  const Case cases[] = {
      {"down and up on it", nullptr, on, on, 1},
      {"up on the edge inside", nullptr, on, {100, 100}, 1},
      {"up past its maximum edge", nullptr, on, {200, 150}, 0},
      {"up over another widget", nullptr, on, otherWidget, 0},
      {"up over nothing", nullptr, on, nothing, 0},
      {"down elsewhere, up on it", nullptr, otherWidget, on, 0},
      {"not interactable", [](ButtonWorld& t) { t.button->interactable = false; }, on, on, 0},
      {"button component disabled", [](ButtonWorld& t) { t.button->SetEnabled(false); }, on, on, 0},
      {"object inactive", [](ButtonWorld& t) { t.buttonObject->SetActive(false); }, on, on, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonWorld t;
    if (c.change) c.change(t);
    // Tap would release where it pressed; here the two points can differ.
    ASSERT_TRUE(t.input().BeginTouch(0, c.down));
    t.Frame();
    ASSERT_TRUE(t.input().EndTouch(0, c.up));
    t.Frame();
    EXPECT_EQ(t.clicks, c.expected);
  }
}

TEST_F(ButtonClicks, CancelledTouchDoesNotClick) {
  ASSERT_TRUE(input().BeginTouch(0, {150, 125}));
  Frame();
  // The finger is still over the button, where an ordinary release would have clicked.
  ASSERT_TRUE(input().CancelTouch(0));
  Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, FailingListenerIsLoggedAndTheOthersStillRun) {
  auto* owner = buttonObject->AddComponent<PointerSpy>();
  // The throwing listener sits between the counting one from the constructor and the one added
  // next, so both neighbours are checked.
  button->onClick.AddListener(*owner, [] { throw std::runtime_error("boom"); });
  int after = 0;
  button->onClick.AddListener([&] { ++after; });
  LogCapture log;
  Tap(0, {150, 125});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

}  // namespace
}  // namespace ash::test
