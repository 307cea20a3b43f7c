// The chase demo through the headless runner: on the way to the crowbar the player looks
// down the corridor at the mother and she sees him; the route pilot runs to a hiding
// spot by a way clear of her, glancing back at her, hides deep in it, waits out the
// chase, takes the crowbar and walks off with it; back to the menu at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

using Json = nlohmann::json;

double LoggedTime(const std::string& log, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(log, m, std::regex(pattern + " at t=([0-9.]+)")) ? std::stod(m[1].str()) : -1;
}

TEST(ChaseAndHideScenario, TheMotherChasesThePlayerHidesAndTheChaseEnds) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("chase-hide-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string flag = "/Mom#EnemyAIMom.seeplayer", health = "/GameController#Health.currentHealth",
                    crowbar = "/GameController#InventoryController.HaveCrowbar";
  const std::string view = "/Player/CameraHolder/Camera.rotation", mom = "/Mom.position",
                    him = "/Player.position";
  const test::AshgroveRun run =
      test::RunAshgrove({"--headless",
                         "--scene",
                         "Menu",
                         "--seed",
                         "1",
                         "--seconds",
                         "120",
                         "--script",
                         std::string(ASHGROVE_SOURCE_DIR) + "/assets/demo/chase.json",
                         "--log",
                         (dir / "log").string(),
                         "--probe-every",
                         "0.25",
                         "--probe",
                         flag,
                         "--probe",
                         health,
                         "--probe",
                         crowbar,
                         "--probe",
                         "/Main Camera.active",
                         "--probe",
                         view,
                         "--probe",
                         mom,
                         "--probe",
                         him},
                        dir);
  const std::string log = test::ReadFile(dir / "log");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
  EXPECT_EQ(log.find("[error]"), std::string::npos);
  test::ProbesByPath p = test::GroupProbes(run);

  const double chased = LoggedTime(log, "route: chased by /Mom");
  const double hidden = LoggedTime(log, "route: hidden in /House/HidingSpots/[A-Za-z]+/HideVolume");
  const double over = LoggedTime(log, "route: the chase is over");
  ASSERT_GT(chased, 0) << log.substr(0, 3000);
  ASSERT_GT(hidden, chased);
  ASSERT_GT(over, hidden);
  // She chased him from when the pilot ran; his way into the spot forced her sight
  // test (she was far enough off) and it failed: she walks her rounds, he walks on.
  double lost = -1;
  for (const test::ProbeSample& s : p[flag]) {
    if (s.t > chased && s.t < chased + 1) {
      EXPECT_TRUE(s.value == true) << "t=" << s.t;
    }
    if (lost < 0 && s.t > chased + 1 && s.value == false) lost = s.t;
  }
  ASSERT_GT(lost, 0);
  EXPECT_LT(lost, hidden + 0.5);
  EXPECT_NE(log.find("Mom is controlling visibility due to distance"), std::string::npos);

  // The view turned on her: as she came for him, and over his shoulder as he ran.
  auto facedHer = [&](double from, double to) {
    for (size_t i = 0; i < p[view].size() && i < p[mom].size() && i < p[him].size(); ++i) {
      const double t = p[view][i].t;
      if (t < from || t > to || !p[view][i].value.is_array() || !p[mom][i].value.is_array() ||
          !p[him][i].value.is_array())
        continue;
      const Json &m = p[mom][i].value, &h = p[him][i].value;
      const double toHer =
          std::atan2(m[0].get<double>() - h[0].get<double>(), m[2].get<double>() - h[2].get<double>()) * 180 /
          M_PI;
      const double off = std::remainder(p[view][i].value[1].get<double>() - toHer, 360.0);
      if (std::fabs(off) < 20) return true;
    }
    return false;
  };
  EXPECT_TRUE(facedHer(chased - 3, chased));
  EXPECT_TRUE(facedHer(chased + 0.5, hidden));
  EXPECT_NE(log.find("route: done"), std::string::npos);
  for (const test::ProbeSample& s : p[health]) {
    if (s.value.is_number()) {
      EXPECT_GT(s.value.get<float>(), 0) << "t=" << s.t;
    }
  }
  double taken = -1;
  for (const test::ProbeSample& s : p[crowbar])
    if (taken < 0 && s.value == true) taken = s.t;
  EXPECT_GT(taken, over) << "the crowbar taken once the chase was over";
  EXPECT_TRUE(p["/Main Camera.active"].back().value == true) << "the menu is back";
}

}  // namespace
}  // namespace ash
