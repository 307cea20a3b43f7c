// Routes through the real scenes: the player's fingers driven by the route pilot (the
// joystick along paths on a navigation mesh of the player's size, the touchpad to look,
// presses on the controls), so that the scripts name what to reach, not where it is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

using Json = nlohmann::json;

struct RouteRun {
  int status = -1;
  std::string err, log, out;
  test::ProbesByPath probes;
};

RouteRun Route(const std::string& script, const std::vector<std::string>& extra, const std::string& tag) {
  const std::filesystem::path dir = test::RunDir(tag);
  std::vector<std::string> args = {"--headless", "--script",
                                   std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/" + script, "--log",
                                   (dir / "log").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const test::AshgroveRun run = test::RunAshgrove(args, dir);
  RouteRun r{run.status, run.err, test::ReadFile(dir / "log"), run.out, test::GroupProbes(run)};
  std::filesystem::remove_all(dir);
  return r;
}

std::string Logged(const std::string& log, const char* pattern) {
  std::smatch m;
  return std::regex_search(log, m, std::regex(pattern)) ? m[1].str() : "";
}

// The hunters are taken out of this run (the pilot walks and does not run from them;
// chases have their own scenarios). The code differs by seed; the route reads it from
// the captions and dials it. Seed 8's code ends in the 0 the last position shows from
// the start: the panel closes before that position is touched.
TEST(RouteScenario, FuelTheGeneratorReadTheCodeFromTheCaptionsAndDialIt) {
  for (const char* seed : {"1", "2", "3", "4", "8"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    RouteRun r = Route("route_code_box.json",
                       {"--scene", "Scene1", "--seed", seed, "--seconds", "120", "--probe",
                        "/GameController#CodeNumbers.TrueCode", "--probe", "/GameController/UnLocked.active",
                        "--probe", "time:scale", "--probe", "/GameController#InventoryController.HaveBensin"},
                       std::string("route-code-") + seed);
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    std::string drawn;
    for (const Json& d : r.probes["/GameController#CodeNumbers.TrueCode"].back().value)
      drawn += std::to_string(d.get<int>());
    EXPECT_EQ(Logged(r.log, "route: read the code ([0-9]{4})"), drawn);
    EXPECT_EQ(Logged(r.log, "Doğru Kod: ([0-9]{4})"), drawn);
    EXPECT_TRUE(r.probes["/GameController/UnLocked.active"].back().value.get<bool>());
    EXPECT_EQ(r.probes["time:scale"].back().value.get<float>(), 1) << "the panel closed with the box";
    EXPECT_FALSE(r.probes["/GameController#InventoryController.HaveBensin"].back().value.get<bool>())
        << "the can went into the generator";
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
  }
}

// The first demo, from the menu as a player starts: the options set on the menu (the
// difficulty, captions on, the old woman left out), the mother taken out by a set (the
// pilot does not run from her), the code read from the captions and dialled, and back
// to the menu from the pause screen.
TEST(RouteScenario, ThePuzzleDemoFromTheMenuAndBack) {
  for (const char* seed : {"1", "5"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    RouteRun r = Route(
        "../../assets/demo/puzzle.json",
        {"--scene", "Menu", "--seed", seed, "--seconds", "200", "--probe", "/GameController/UnLocked.active",
         "--probe", "/Main Camera.active", "--probe", "pref:Difficulty", "--probe", "pref:Captions",
         "--probe", "pref:Vorna", "--probe", "time:scale"},
        std::string("route-demo-") + seed);
    ASSERT_EQ(r.status, 0) << r.err << r.log;
    EXPECT_EQ(Logged(r.log, "route: read the code ([0-9]{4})"), Logged(r.log, "Doğru Kod: ([0-9]{4})"));
    EXPECT_TRUE(r.probes["/Main Camera.active"].back().value.get<bool>()) << "the menu is back";
    EXPECT_EQ(r.probes["pref:Difficulty"].back().value, 2);
    EXPECT_EQ(r.probes["pref:Captions"].back().value, 1);
    EXPECT_EQ(r.probes["pref:Vorna"].back().value, 0);
    EXPECT_EQ(r.probes["time:scale"].back().value.get<float>(), 1);
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
  }
}

// Fixed frame time and one seed: a route's fingers, and so the whole run, repeat.
TEST(RouteScenario, TheSameRunTwicePrintsTheSameProbeLines) {
  std::vector<std::string> args = {"--scene",       "Scene1",
                                   "--seed",        "3",
                                   "--seconds",     "120",
                                   "--probe-every", "0.5",
                                   "--probe",       "/Player.position",
                                   "--probe",       "/Player/CameraHolder/Camera.rotation",
                                   "--probe",       "/GameController#CodeNumbers.TrueCode"};
  RouteRun a = Route("route_code_box.json", args, "route-twice-a");
  RouteRun b = Route("route_code_box.json", args, "route-twice-b");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_GT(a.out.size(), 1000u);
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
}  // namespace ash
