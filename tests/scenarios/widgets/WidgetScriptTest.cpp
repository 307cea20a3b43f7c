// Runner scripts that act on scenes/WidgetTest.json as a player's finger would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AppRegistry.h"
#include "app/RunnerSession.h"
#include "engine/core/Log.h"
#include "tests/support/TestMain.h"

namespace ash {

// Plays JSON event scripts on the WidgetTest scene inside the test process, with the types that
// RegisterApp registers. RunScript writes the script to a temporary file, drives a RunnerSession
// through Begin, Step and Finish, and parses the printed lines into a ScriptRun. One test then
// looks up probed values by path and time; the other checks the error text that stops a run, and
// that two scripts close to the failing ones still play.
void test::RegisterTestTypes() { RegisterApp(); }

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct ScriptRun {
  bool ok = false;
  std::string error;
  std::vector<Json> probes;
  // The last value printed for a path at or before time t.
  Json At(const std::string& path, double t) const {
    // Stays null when the path has no line by time t, so a comparison with false or a number fails
    // instead of passing by accident.
    Json v;
    // Later matches overwrite earlier ones, which relies on lines printed in time order. The small
    // margin lets in a frame whose summed time lands just above t.
    for (const Json& p : probes)
      if (p["path"] == path && p["t"].get<double>() <= t + 1e-6) v = p["value"];
    return v;
  }
};

ScriptRun RunScript(const std::string& script, double seconds, std::vector<std::string> probes) {
  fs::path file = fs::path(::testing::TempDir()) / ("widget-script-" + std::to_string(getpid()) + ".json");
  std::ofstream(file) << script;
  RunnerOptions o;
  o.headless = true;
  o.scene = "WidgetTest";
  o.seconds = seconds;
  o.scriptPath = file.string();
  o.probes = std::move(probes);
  o.probeEvery = 0.1;
  std::ostringstream out;
  ScriptRun r;
  {
    // The inner block ends the session before its script file is removed and its output is read.
    RunnerSession s(o, out);
    r.ok = s.Begin();
    while (r.ok && !s.Done()) r.ok = s.Step(o.dt);
    // Finish is reached only after a clean Begin and clean steps; an exit code other than kExitOk
    // also counts as a failed run.
    if (r.ok) r.ok = s.Finish() == kExitOk;
    // Copied here because the session is gone after the block.
    r.error = s.error();
  }
  fs::remove(file);
  std::istringstream lines(out.str());
  // Each printed line must be JSON by itself; parse throws on anything else, which fails the test.
  for (std::string line; std::getline(lines, line);) r.probes.push_back(Json::parse(line));
  return r;
}

const char* kPanel = "/Canvas/Panel.active";
const char* kCheck = "/Canvas/Panel/Check#Toggle.isOn";
const char* kCheck2 = "/Canvas/Panel/Check2#Toggle.isOn";
const char* kSens = "/Canvas/Panel/Sens#Slider.value";
const char* kEcho = "/Canvas/Panel/Echo#Slider.value";

TEST(WidgetScript, PressAndSliderChangeTheBoundFields) {
  // The slider spans x 440..840 at y 360; the second toggle's centre is (840, 460).
  ScriptRun r = RunScript(R"([
    {"t":0.1,"press":"/Canvas/Pause"},
    {"t":0.5,"slider":"/Canvas/Panel/Sens","value":40},
    {"t":0.7,"drag":{"id":1,"from":[480,360],"to":[800,360],"seconds":0.2}},
    {"t":1.2,"touch":"down","id":2,"x":840,"y":460},
    {"t":1.3,"touch":{"id":2,"phase":"ended"}}
  ])",
                          1.6, {kPanel, kCheck, kCheck2, kSens, kEcho});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.At(kPanel, 0.1), false);  // a click takes a frame down and a frame up
  EXPECT_EQ(r.At(kPanel, 0.3), true);
  EXPECT_EQ(r.At(kCheck, 0.3), true);
  // Read before the slider event at 0.5, so this is the value the slider starts with.
  EXPECT_EQ(r.At(kSens, 0.4), 65);
  EXPECT_EQ(r.At(kSens, 0.6), 40);
  EXPECT_EQ(r.At(kEcho, 0.6), 40);
  // The value follows where the finger is, not how far it moved: x 800 is (800 - 440) / 400 = 0.9
  // of the span, so 90. Adding the 320 px of travel to the earlier 40 would overshoot that.
  EXPECT_EQ(r.At(kSens, 1.1), 90);
  EXPECT_EQ(r.At(kEcho, 1.1), 90);
  EXPECT_EQ(r.At(kCheck2, 1.1), false);
  EXPECT_EQ(r.At(kCheck2, 1.6), true);
}

// An event whose value nests a million deep, which overflowed the stack when copied.
const char* DeepScript() {
  // Static, so the returned pointer stays valid after the function ends and the two million
  // brackets are built once.
  static const std::string text = R"([{"t":0,"set":"/Canvas/Pause.active","value":)" +
                                  std::string(1000000, '[') + std::string(1000000, ']') + "}]";
  return text.c_str();
}

TEST(WidgetScript, EventsThatNoFingerCouldPlayStopTheRun) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Each error is a part of the expected message. 1e39 fits a double but not a float, and
  // 18446744073709551615 is the largest unsigned 64-bit value. The last three rows put a finger on
  // the button before the press: at its centre, 5 px off it, and at the start of a drag.
  const Case cases[] = {
      {R"([{"t":0,"press":"/Canvas/Panel/Check"}])", "/Canvas/Panel/Check is not shown"},
      {R"([{"t":0,"press":"/Canvas/Nope"}])", "/Canvas/Nope names no object"},
      {R"([{"t":0,"slider":"/Canvas/Pause","value":1}])", "/Canvas/Pause has no Slider"},
      {R"([{"t":0,"touch":"move","id":3,"x":1,"y":1}])", "finger 3 is not down"},
      {R"([{"t":0,"touch":"down","x":1,"y":1},{"t":0,"touch":"down","x":2,"y":2}])",
       "finger 0 is already down"},
      {R"([{"t":0,"touch":"wiggle","x":1,"y":1}])", "a touch phase is down"},
      {R"([{"t":0,"touch":"down","id":99,"x":1,"y":1}])", "\"id\" takes a finger id"},
      {R"([{"t":0,"drag":{"from":[0,0],"to":[1,1]}}])", "a drag needs \"seconds\""},
      // A float beyond float range turned the player's position into NaN.
      {R"([{"t":0,"set":"/Canvas/Pause.rotation","value":[1e39,0,0]}])", "out of range"},
      {R"([{"t":0,"pref":"Difficulty","int":18446744073709551615}])", "\"int\" takes a 32-bit integer"},
      {R"([{"t":0,"pref":"Sen","float":1e39}])", "\"float\" takes a number within"},
      {DeepScript(), "nested deeper than 64 levels"},
      // The pause button's centre is (640, 560).
      {R"([{"t":0,"touch":"down","id":1,"x":640,"y":560},{"t":0.2,"press":"/Canvas/Pause"}])",
       "which finger 1 holds"},
      {R"([{"t":0,"touch":"down","id":1,"x":645,"y":565},{"t":0,"press":"/Canvas/Pause"}])",
       "which finger 1 holds"},
      {R"([{"t":0,"drag":{"id":2,"from":[600,550],"to":[0,0],"seconds":1}},{"t":0,"press":"/Canvas/Pause"}])",
       "which finger 2 holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // One second is enough, as the latest event in these scripts is at 0.2.
    ScriptRun r = RunScript(c.script, 1, {});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  // Once the other finger has let go, or while it is ending, the press plays.
  for (const char* script : {
           R"([{"t":0,"touch":"down","id":1,"x":640,"y":560},{"t":0.2,"touch":"up","id":1},
               {"t":0.2,"press":"/Canvas/Pause"}])",
           R"([{"t":0,"touch":"down","id":1,"x":640,"y":560},{"t":0.2,"touch":"up","id":1},
               {"t":0.5,"press":"/Canvas/Pause"}])",
       }) {
    ScriptRun r = RunScript(script, 1, {});
    EXPECT_TRUE(r.ok) << script << ": " << r.error;
  }
}

}  // namespace
}  // namespace ash
