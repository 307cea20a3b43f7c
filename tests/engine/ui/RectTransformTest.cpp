#include "tests/engine/ui/WidgetFixture.h"

namespace ash::test {
namespace {

// A stretched panel with margins and an off-centre pivot, and a fixed-size child
// anchored to the panel's top-right corner.
struct Layout : WidgetWorld {
  explicit Layout(Vec2 reference, Vec2 screen, float match = 0) {
    world.GetSystem<Screen>()->SetSize(int(screen.x), int(screen.y));
    canvas->referenceResolution = reference;
    canvas->matchWidthOrHeight = match;
    GameObject* p = world.CreateObject("Panel", canvasObject);
    panel = p->AddComponent<RectTransform>();
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    // With the pivot off-centre the margins split by it: 10 left, 30 right, 30 below, 10 above.
    panel->sizeDelta = {-40, -40};
    panel->pivot = {0.25f, 0.75f};
    GameObject* c = world.CreateObject("Corner", p);
    corner = c->AddComponent<RectTransform>();
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    corner->anchoredPosition = {-10, -10};
    corner->sizeDelta = {100, 50};
  }
  RectTransform* panel;
  RectTransform* corner;
};

TEST(RectTransform, ScaleFollowsTheMatchedSide) {
  struct Case {
    Vec2 reference, screen;
    float match, scale;
  };
  const Case cases[] = {
      {{640, 360}, {1280, 720}, 0, 2},     {{640, 360}, {1280, 720}, 1, 2},
      {{1280, 720}, {1280, 1440}, 0, 1},   {{1280, 720}, {1280, 1440}, 1, 2},
      {{1280, 720}, {2560, 360}, 0.5f, 1},  // twice as wide, half as high
      {{0, 720}, {1280, 720}, 0, 1},        // no reference: no scaling
  };
  for (const Case& c : cases) {
    Layout l(c.reference, c.screen, c.match);
    EXPECT_NEAR(l.canvas->scaleFactor(), c.scale, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
    EXPECT_NEAR(l.canvas->size().x * c.scale, c.screen.x, 1e-3f);
  }
}

TEST(RectTransform, StretchedAndCornerAnchoredRectanglesOnAScaledCanvas) {
  Layout l({640, 360}, {1280, 720});  // 2 pixels per unit
  EXPECT_EQ(l.panel->rect(), (Rect{-150, -240, 600, 320}));
  EXPECT_EQ(l.panel->ScreenRect(), (Rect{20, 60, 1200, 640}));
  EXPECT_EQ(l.corner->rect(), (Rect{-100, -50, 100, 50}));
  // Its top-right corner 40 units in from the canvas's right edge and 20 below the top.
  EXPECT_EQ(l.corner->ScreenRect(), (Rect{1000, 580, 200, 100}));
}

TEST(RectTransform, ScreenPointToLocalAtTheEdges) {
  Layout l({640, 360}, {1280, 720});
  Rect local = l.corner->rect();
  Rect screen = l.corner->ScreenRect();
  struct Case {
    const char* where;
    Vec2 screenPoint, local;
    bool inside;
  };
  const Case cases[] = {
      {"minimum corner", screen.min(), local.min(), true},
      {"maximum corner", screen.max(), local.max(), false},
      {"left edge", {screen.xMin(), screen.center().y}, {local.xMin(), local.center().y}, true},
      {"right edge", {screen.xMax(), screen.center().y}, {local.xMax(), local.center().y}, false},
      {"top edge", {screen.center().x, screen.yMax()}, {local.center().x, local.yMax()}, false},
      {"just inside the top edge",
       {screen.center().x, screen.yMax() - 0.5f},
       {local.center().x, local.yMax() - 0.25f},
       true},
      {"outside, to the left", {screen.xMin() - 2, screen.yMin()}, {local.xMin() - 1, local.yMin()}, false},
      {"pivot", {1200, 680}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Vec2 p{-999, -999};
    ASSERT_TRUE(l.corner->ScreenPointToLocal(c.screenPoint, &p));
    EXPECT_NEAR(p.x, c.local.x, 1e-4f);
    EXPECT_NEAR(p.y, c.local.y, 1e-4f);
    EXPECT_EQ(l.corner->rect().Contains(p), c.inside);
    EXPECT_EQ(l.corner->ContainsScreenPoint(c.screenPoint), c.inside);
    Vec2 back = l.corner->LocalToScreen(p);
    EXPECT_NEAR(back.x, c.screenPoint.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screenPoint.y, 1e-3f);
  }
}

TEST(RectTransform, LayoutFollowsAScreenResize) {
  Layout l({1280, 720}, {1280, 720});
  l.world.GetSystem<Screen>()->SetSize(2560, 1440);
  EXPECT_EQ(l.corner->ScreenRect(), (Rect{2280, 1300, 200, 100}));
}

TEST(RectTransform, OnAPhoneWidgetsKeepTheirMillimetresWhileTheLayoutFits) {
  struct Case {
    const char* phone;
    Vec2 reference, screen;
    float pixelsPerMm;
    float cornerMm;  // the corner widget, 100 units wide
  };
  // The reference height is 65 mm: 100 units of 720 are 9.03 mm, of 1080 6.02 mm.
  const Case cases[] = {
      {"6.7-inch, 2400x1080", {1280, 720}, {2400, 1080}, 15.7f, 9.03f},
      {"5-inch, 1280x720", {1280, 720}, {1280, 720}, 11.5f, 9.03f},
      {"8-inch tablet, 1920x1200", {1280, 720}, {1920, 1200}, 11.2f, 9.03f},
      {"6.7-inch, a layout for 1920x1080", {1920, 1080}, {2400, 1080}, 15.7f, 6.02f},
      // 960 units (3/4 of the reference) would not fit at 9 mm: the layout keeps that width.
      {"3.5-inch, 800x480", {1280, 720}, {800, 480}, 10.5f, 100 * (800 / 960.0f) / 10.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    Layout l(c.reference, c.screen);
    l.world.GetSystem<Screen>()->SetPixelsPerMm(c.pixelsPerMm);
    EXPECT_NEAR(l.corner->ScreenRect().width / c.pixelsPerMm, c.cornerMm, 0.01f);
    EXPECT_GE(l.canvas->size().x, c.reference.x * 0.75f - 0.01f);
    EXPECT_GE(l.canvas->size().y, c.reference.y * 0.75f - 0.01f);
  }
}

TEST(RectTransform, ControlsStayInTheSafeAreaAndStretchedPicturesCoverTheScreen) {
  Layout l({1280, 720}, {2400, 1080});
  Screen& screen = *l.world.GetSystem<Screen>();
  screen.SetPixelsPerMm(16);
  screen.SetSafeMargins(64, 48, 24, 16);  // left, right, bottom, top
  EXPECT_EQ(screen.safeArea(), (Rect{64, 24, 2288, 1040}));
  const float s = l.canvas->scaleFactor();
  // The panel is a container: its margins and the corner widget count from the safe area.
  EXPECT_NEAR(l.corner->ScreenRect().xMax(), 2400 - 48 - (30 + 10) * s, 1e-2f);
  EXPECT_NEAR(l.corner->ScreenRect().yMax(), 1080 - 16 - (10 + 10) * s, 1e-2f);
  // Once it shows a picture (a fade), it covers the screen to its edges, less its own margins.
  l.panel->gameObject().AddComponent<Image>();
  Rect fade = l.panel->ScreenRect();
  EXPECT_NEAR(fade.xMin(), 10 * s, 1e-2f);
  EXPECT_NEAR(fade.xMax(), 2400 - 30 * s, 1e-2f);
  EXPECT_NEAR(fade.yMax(), 1080 - 10 * s, 1e-2f);
}

TEST(RectTransform, MarginsWiderThanTheScreenLeaveACentredSlice) {
  World w;
  Screen& screen = *w.GetSystem<Screen>();
  screen.SetSize(100, 50);
  screen.SetSafeMargins(300, 100, -5, NAN);  // negative and not-a-number are no margin
  Rect r = screen.safeArea();
  EXPECT_NEAR(r.width, 1, 1e-4f);
  EXPECT_NEAR(r.x, 74.25f, 1e-3f) << "three quarters of the room to the left, as asked";
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.height, 50);
}

TEST(RectTransform, ConversionFailsOffCanvas) {
  World w;
  GameObject* o = w.CreateObject("Loose");
  auto* rt = o->AddComponent<RectTransform>();
  Vec2 p{7, 7};
  EXPECT_FALSE(rt->ScreenPointToLocal({10, 10}, &p));
  EXPECT_EQ(p, Vec2(7, 7));
  EXPECT_EQ(rt->ScreenRect(), Rect{});
  EXPECT_FALSE(rt->ContainsScreenPoint({0, 0}));
}

}  // namespace
}  // namespace ash::test
