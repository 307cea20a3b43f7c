/*
 * Loads a small scene from JSON and checks how toggles, a toggle group, a slider and a button act
 * on touches and report through bindings. The string builders assemble the scene, SceneWorld loads
 * it and steps once, and the tests then tap or drag at fixed pixels. Widget changes run the bound
 * operations on the BindingProbe, whose recorded calls are what the tests compare. Some tests
 * build their widgets in code instead, and one feeds broken bindings to the loader.
 */
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/WidgetFixture.h"

namespace ash::test {
namespace {

// Widgets at fixed pixels on a 1280x720 canvas (pivots and anchors bottom-left).
std::string At(int x, int y, int w, int h) {
  // Gives one component object with no comma after it; the caller adds the comma before the next
  // component.
  return R"({"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[)" +
         std::to_string(x) + "," + std::to_string(y) + R"(],"sizeDelta":[)" + std::to_string(w) + "," +
         std::to_string(h) + "]}}";
}

// Each toggle is 100 pixels square on the bottom edge, so its centre is at (x + 50, 50). All of
// them share one group and report to the same probe, which therefore records the order of changes
// across toggles.
std::string ToggleObject(const std::string& name, int x, bool on) {
  return R"({"name":")" + name + R"(","components":[)" + At(x, 0, 100, 100) + R"(,{"type":"Image"},
      {"type":"Toggle","fields":{"isOn":)" +
         (on ? "true" : "false") + R"(,"group":"/Canvas/Group",
       "onValueChanged":[{"target":"/Probe#BindingProbe","operation":"Flag"}]}}]})";
}

// The bindings go in as raw JSON for the onClick value, so a test can pass a wrong shape, such as
// an object in place of the array. The slider's track covers x from 0 to 200 and y from 300 to
// 320, and the button starts at (600, 0).
std::string SceneWith(const std::string& buttonBindings) {
  return R"({"objects":[
    {"name":"Probe","components":[{"type":"BindingProbe"}]},
    {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Group","components":[{"type":"ToggleGroup"}]},
      )" +
         ToggleObject("T1", 0, true) + "," + ToggleObject("T2", 200, false) + "," +
         ToggleObject("T3", 400, false) + R"(,
      {"name":"Slider","components":[)" +
         At(0, 300, 200, 20) + R"(,{"type":"Image"},
        {"type":"Slider","fields":{"minValue":0,"maxValue":100,"wholeNumbers":true,"value":50,
          "handleRect":"/Canvas/Slider/Area/Handle",
          "onValueChanged":[{"target":"/Probe#BindingProbe","operation":"Value"}]}}],
       "children":[{"name":"Area","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}}],
         "children":[{"name":"Handle","components":[{"type":"RectTransform","fields":{"sizeDelta":[20,20]}},{"type":"Image"}]}]}]},
      {"name":"Button","components":[)" +
         At(600, 0, 100, 100) + R"(,{"type":"Image"},
        {"type":"Button","fields":{"onClick":)" +
         buttonBindings + R"(}}]}
    ]}]})";
}

// Covers three forms: an operation without an argument, one with an argument, and SetActive, whose
// target names the object alone.
const char* kButtonBindings = R"([{"target":"/Probe#BindingProbe","operation":"Click"},
                                  {"target":"/Canvas/T3#Toggle","operation":"SetIsOn","argument":true},
                                  {"target":"/Canvas/Slider","operation":"SetActive","argument":false}])";

struct SceneWorld : WidgetWorld {
  SceneWorld() {
    std::string error;
    ash::Result<> loaded = world.LoadSceneFromJson(SceneWith(kButtonBindings), "scenes/WidgetUnit.json");
    error = loaded.error();
    // A constructor can't use ASSERT_TRUE, since that returns a value-less failure from the middle
    // of it, so the load is checked with EXPECT_TRUE.
    EXPECT_TRUE(loaded) << error;
    probe = world.FindByPath("/Probe")->GetComponent<BindingProbe>();
    Frame();
  }
  Toggle& T(int i) { return *world.FindByPath("/Canvas/T" + std::to_string(i))->GetComponent<Toggle>(); }
  Slider& slider() { return *world.FindByPath("/Canvas/Slider")->GetComponent<Slider>(); }
  std::string States() {
    // One digit per toggle, T1 first: "010" means only T2 is on. The empty string in front makes
    // each + join text instead of working on char pointers.
    return std::string() + (T(1).isOn ? "1" : "0") + (T(2).isOn ? "1" : "0") + (T(3).isOn ? "1" : "0");
  }
  void Drag(std::initializer_list<Vec2> points) {
    // The first point is the press, each further one a move with its own frame, and the release
    // names no point. The list must hold at least one point.
    auto it = points.begin();
    ASSERT_TRUE(input().BeginTouch(0, *it));
    Frame();
    for (++it; it != points.end(); ++it) {
      ASSERT_TRUE(input().MoveTouch(0, *it));
      Frame();
    }
    ASSERT_TRUE(input().EndTouch(0));
    Frame();
  }
  BindingProbe* probe = nullptr;
};

TEST(WidgetScene, TogglesInAGroupStayExclusive) {
  SceneWorld s;
  ASSERT_EQ(s.States(), "100");
  s.Tap(0, {250, 50});
  EXPECT_EQ(s.States(), "010");
  // The one turned off reports before the one turned on.
  EXPECT_EQ(s.probe->flags, (std::vector<bool>{false, true}));
  s.Tap(0, {250, 50});  // the group keeps one on
  EXPECT_EQ(s.States(), "010");
  // A refused switch-off must not report either, so the count stays at the two calls from the
  // first tap.
  EXPECT_EQ(s.probe->flags.size(), 2u);
  // A change made from code goes through the group just as a tap does, and turns T2 off.
  s.T(3).SetIsOn(true);
  EXPECT_EQ(s.States(), "001");
  s.world.FindByPath("/Canvas/Group")->GetComponent<ToggleGroup>()->allowSwitchOff = true;
  s.Tap(0, {450, 50});
  EXPECT_EQ(s.States(), "000");
  // Outside an enabled group a toggle is on its own.
  s.world.FindByPath("/Canvas/Group")->GetComponent<ToggleGroup>()->SetEnabled(false);
  // T1 and then T2 are tapped, and the second no longer turns the first off.
  s.Tap(0, {50, 50});
  s.Tap(0, {250, 50});
  EXPECT_EQ(s.States(), "110");
}

TEST(WidgetScene, GroupSettlesTheSceneStateOnCreation) {
  struct Case {
    std::vector<bool> on;
    bool allowSwitchOff;
    std::vector<bool> expected;
  };
  // With none on, the first toggle is switched on unless the group allows all off; with several
  // on, the first of them is kept.
  const Case cases[] = {
      {{false, false, false}, false, {true, false, false}},
      {{false, false, false}, true, {false, false, false}},
      {{false, true, true}, false, {false, true, false}},
  };
  for (const Case& c : cases) {
    WidgetWorld w;
    GameObject* g = w.world.CreateObject("Group", w.canvasObject);
    auto* group = g->AddComponent<ToggleGroup>();
    group->allowSwitchOff = c.allowSwitchOff;
    std::vector<Toggle*> toggles;
    for (size_t i = 0; i < c.on.size(); ++i) {
      auto* t = w.Widget("T" + std::to_string(i), {float(i) * 200, 0}, {100, 100})->AddComponent<Toggle>();
      // The state is written straight to the field before the toggle joins, which lets a case
      // start with several on at once.
      t->isOn = c.on[i];
      t->SetGroup(group);
      toggles.push_back(t);
    }
    w.Frame();
    for (size_t i = 0; i < toggles.size(); ++i) EXPECT_EQ(toggles[i]->isOn, c.expected[i]) << "toggle " << i;
  }
}

TEST(WidgetScene, CheckMarkShowsExactlyWhileOn) {
  WidgetWorld w;
  GameObject* box = w.Widget("Box", {0, 0}, {50, 50});
  auto* toggle = box->AddComponent<Toggle>();
  Image* mark = w.Widget("Mark", {10, 10}, {30, 30}, box)->GetComponent<Image>();
  toggle->graphic = mark;
  // The mark follows isOn at the frame step, with no press needed.
  w.Frame();
  EXPECT_FALSE(mark->enabled());
  w.Tap(0, {25, 25});  // the mark's own image passes the press to the toggle
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(mark->enabled());
  // This write bypasses SetIsOn, yet the next frame must still hide the mark.
  toggle->isOn = false;
  w.Frame();
  EXPECT_FALSE(mark->enabled());
}

TEST(WidgetScene, DraggingTheSliderSetsItsValue) {
  SceneWorld s;
  ASSERT_EQ(s.slider().value, 50);
  // Down on the track, then drags off both ends; the handle follows.
  s.Drag({{50, 310}, {1000, 315}, {-40, 300}, {134, 290}});
  // The track is 200 pixels for a range of 100, so the value is half of x: 50 gives 25 and 134
  // gives 67. 1000 and -40 lie past the ends and are held at 100 and 0. The press already sets a
  // value, and the release adds none.
  EXPECT_EQ(s.probe->values, (std::vector<float>{25, 100, 0, 67}));
  RectTransform* handle = s.world.FindByPath("/Canvas/Slider/Area/Handle")->GetComponent<RectTransform>();
  // The handle is placed by its anchor, as a fraction of the area: 67 of 100 is 0.67, and 0.67 of
  // 200 pixels puts its centre at 134.
  EXPECT_NEAR(handle->anchorMin.x, 0.67f, 1e-6f);
  EXPECT_NEAR(handle->ScreenRect().center().x, 134, 1e-3f);
  // Pressing the handle itself reaches the slider.
  s.Drag({{134, 310}, {100, 310}});
  EXPECT_EQ(s.probe->values.back(), 50);
  s.slider().interactable = false;
  // On a usable slider this press would have set 5.
  s.Drag({{10, 310}});
  EXPECT_EQ(s.slider().value, 50);
}

TEST(WidgetScene, SliderValueStaysInRange) {
  SceneWorld s;
  Slider& sl = s.slider();
  struct Case {
    float set, expected;
  };
  // Values are held to 0 to 100 and rounded to whole numbers, and a not-a-number becomes the
  // minimum. Each result differs from the one before it (50, 100, 0, 34, 0, 100), so all five
  // calls report, with the corrected value.
  const Case cases[] = {{150, 100}, {-3, 0}, {33.6f, 34}, {std::nanf(""), 0}, {100, 100}};
  for (const Case& c : cases) {
    sl.SetValue(c.set);
    EXPECT_EQ(sl.value, c.expected) << c.set;
  }
  // Setting the same value again is no change.
  EXPECT_EQ(s.probe->values, (std::vector<float>{100, 0, 34, 0, 100}));
  sl.value = 500;  // a direct write is caught at the next frame step
  s.Frame();
  EXPECT_EQ(sl.value, 100);
}

TEST(WidgetScene, ButtonRunsItsBindingsInOrder) {
  SceneWorld s;
  s.Tap(0, {650, 50});
  EXPECT_EQ(s.probe->clicks, 1);
  // The binding turned T3 on, and the group turned T1 off in answer.
  EXPECT_EQ(s.States(), "001");
  EXPECT_FALSE(s.world.FindByPath("/Canvas/Slider")->activeSelf());
}

TEST(WidgetScene, BindingErrorsNameFileObjectAndField) {
  struct Case {
    const char* bindings;
    const char* message;
  };
  // The rest of the scene is valid in every case, so the one bad binding must fail the whole load.
  const Case cases[] = {
      {R"([{"target":"/Probe#BindingProbe","operation":"Clik"}])", "has no operation \"Clik\""},
      {R"([{"target":"/Nowhere#BindingProbe","operation":"Click"}])", "\"/Nowhere\" names no object"},
      {R"([{"target":"/Probe#Slider","operation":"SetValue"}])", "has no component \"Slider\""},
      {R"([{"target":"/Probe","operation":"Nope"}])", "no component of \"/Probe\" has an operation \"Nope\""},
      {R"([{"target":"/Probe#BindingProbe","operation":"Value"}])", "takes an argument"},
      {R"([{"target":"/Probe#BindingProbe","operation":"Click","argument":1}])", "takes no argument"},
      {R"([{"target":"/Probe#BindingProbe","operation":"Click","when":1}])", "unknown binding key \"when\""},
      {R"([{"operation":"Click"}])", "needs a string \"target\""},
      {R"([{"target":"/Probe","operation":"SetActive","argument":3}])", "SetActive takes true or false"},
      {R"([{"target":"/Probe","operation":"SetActive"}])", "takes an argument"},
      {R"({"target":"/Probe"})", "expected an array of bindings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bindings);
    World w;
    std::string error;
    ash::Result<> loaded = w.LoadSceneFromJson(SceneWith(c.bindings), "scenes/Bad.json");
    error = loaded.error();
    EXPECT_FALSE(loaded);
    // The place and the cause are looked for separately, so the wording between them is free to
    // change.
    EXPECT_NE(error.find("scenes/Bad.json: /Canvas/Button: Button.onClick: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(WidgetScene, BindingWithoutTypeFindsTheOperationAndArgumentFailuresAreLogged) {
  SceneWorld s;
  Button* b = s.world.FindByPath("/Canvas/Button")->GetComponent<Button>();
  LoadContext ctx;
  ctx.world = &s.world;
  ctx.resolveImmediately = true;
  // Drops the third binding of the scene; the two left are overwritten in place below.
  b->onClick.bindings.resize(2);
  // FromJson returns its error text, so an empty string means success. The target names no
  // component, which leaves the operation to be found among those on the object.
  ASSERT_EQ(Binding::FromJson(nlohmann::json::parse(R"({"target":"/Probe","operation":"Click"})"),
                              b->onClick.bindings[0], ctx, false),
            "");
  // Text for a bool operation passes here and fails only when the button runs it.
  ASSERT_EQ(
      Binding::FromJson(nlohmann::json::parse(R"({"target":"/Probe","operation":"Flag","argument":"yes"})"),
                        b->onClick.bindings[1], ctx, false),
      "");
  LogCapture log;
  s.Tap(0, {650, 50});
  EXPECT_EQ(s.probe->clicks, 1);
  // The operation must not run at all with a made-up value in place of the bad argument.
  EXPECT_TRUE(s.probe->flags.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/Probe.Flag"))
      << (log.Entries().empty() ? "" : log.Entries()[0].message);
}

}  // namespace
}  // namespace ash::test
