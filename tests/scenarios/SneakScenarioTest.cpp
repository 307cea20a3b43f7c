// The pilot keeps out of the mother's sight: she walks from the kitchen along the
// corridor to the back hall while the player, in the hall, has to cross the corridor
// to the study. Told where her eye is, the pilot waits (or steps aside) in the hall as
// she passes the hall door and goes once she has gone by, unseen; without it he walks
// out into her sight.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/scenarios/MenuRoute.h"

namespace ash {
namespace {

using Json = nlohmann::json;

struct Crossing {
  bool sneaks;  // the route names her eye
};

class SneakAcrossHerWay : public ::testing::TestWithParam<Crossing> {};

TEST_P(SneakAcrossHerWay, HeCrossesUnseenOnlyWhenHeWatchesHer) {
  const bool sneaks = GetParam().sneaks;
  // Only the mother here (the old woman is set out), on one waypoint: the back hall.
  std::ifstream in(std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/sneak_across_her_way.json");
  Json script = Json::parse(in);
  if (!sneaks) script.back()["route"]["evade"]["hunters"][0].erase("eye");
  const std::filesystem::path dir = test::RunDir(sneaks ? "sneak-across" : "sneak-across-blind");
  std::ofstream(dir / "script.json") << script.dump(1);
  const std::string chases = "/Mom#EnemyAIMom.seeplayer";
  const test::AshgroveRun run = test::RunAshgrove(
      {"--headless", "--scene", "Scene1", "--seed", "1", "--seconds", "40", "--script",
       (dir / "script.json").string(), "--log", (dir / "log").string(), "--prefs",
       (dir / "prefs.json").string(), "--probe-every", "0.25", "--probe", chases, "--probe", "/Mom.position"},
      dir);
  const std::string log = test::ReadFile(dir / "log");
  std::filesystem::remove_all(dir);
  test::ProbesByPath p = test::GroupProbes(run);
  const test::ProbeSample* seen = test::First(p[chases], test::IsTrue);
  if (!sneaks) {
    // Blind to her, he walks into the corridor as she comes along it.
    ASSERT_NE(seen, nullptr) << log.substr(0, 3000);
    EXPECT_LT(seen->t, 10);
    return;
  }
  ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log.substr(0, 3000);
  EXPECT_NE(log.find("route: keeping out of sight of /Mom"), std::string::npos);
  EXPECT_NE(log.find("route: done"), std::string::npos) << log.substr(0, 3000);
  EXPECT_EQ(seen, nullptr) << "she saw him at t=" << seen->t;
  // He went on only once she had passed the hall door into the back hall's half.
  const size_t clear = log.rfind("route: the way is clear at t=");
  ASSERT_NE(clear, std::string::npos);
  const double went = std::stod(log.substr(clear + std::string("route: the way is clear at t=").size()));
  EXPECT_GT(test::Before(p["/Mom.position"], went)[0].get<float>(), 0) << "t=" << went;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutHerEye, SneakAcrossHerWay,
                         ::testing::Values(Crossing{true}, Crossing{false}),
                         [](const auto& info) { return info.param.sneaks ? "Watching" : "Blind"; });

}  // namespace
}  // namespace ash
