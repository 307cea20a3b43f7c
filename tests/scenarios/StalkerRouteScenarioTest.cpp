// The route pilot meets the stalker as a player does: she stands where he must go, he
// keeps her off the centre of his view, and a glance (she drags his view to her and
// drains him while he looks) then a stroke away sends her home; he goes on and takes
// what he came for. Difficulty 4: her pull is the quickest and her gaze the dearest.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/AshgroveRun.h"

namespace ash {
// Named: the unity build joins this file with the other scenarios.
namespace stalker_scenario {

using Json = nlohmann::json;

const std::string kSeen = "/Ilvane#IlvaneAI.seeIlvane", kAt = "/Ilvane.position",
                  kHealth = "/GameController#Health.currentHealth",
                  kCrowbar = "/GameController#InventoryController.HaveCrowbar";
constexpr double kEvery = 0.05;

struct InTheWay {
  const char* name;
  double t;
  Json spot;  // where she is put (at the player's height), her teleports held off
};

// The mother and the old woman are taken out and the stalker's own jumps held off
// (sets): only the stalker the test puts in his way is met.
const InTheWay kCases[] = {
    {"in the upper corridor he walks down", 0.2, {-3.0, 3.9, 7.1}},
    {"beside the crowbar he is to take", 0.5, {6.6, 0.92, 2.8}},
};

void PrintTo(const InTheWay& c, std::ostream* os) { *os << c.name; }

class StalkerInTheWay : public ::testing::TestWithParam<InTheWay> {};

TEST_P(StalkerInTheWay, AGlanceSendsHerHomeAndHeTakesTheCrowbar) {
  const InTheWay& c = GetParam();
  std::ifstream in(std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/stalker_in_the_way.json");
  Json script = Json::parse(in);
  script.push_back({{"t", c.t}, {"set", kAt}, {"value", c.spot}});
  const std::filesystem::path dir = test::RunDir("stalker-in-the-way");
  std::ofstream(dir / "script.json") << script.dump(1);
  const test::AshgroveRun run = test::RunAshgrove({"--headless",
                                                   "--scene",
                                                   "Scene1",
                                                   "--seed",
                                                   "1",
                                                   "--seconds",
                                                   "60",
                                                   "--script",
                                                   (dir / "script.json").string(),
                                                   "--log",
                                                   (dir / "log").string(),
                                                   "--probe-every",
                                                   std::to_string(kEvery),
                                                   "--probe",
                                                   kSeen,
                                                   "--probe",
                                                   kAt,
                                                   "--probe",
                                                   kHealth,
                                                   "--probe",
                                                   kCrowbar},
                                                  dir);
  const std::string log = test::ReadFile(dir / "log");
  std::filesystem::remove_all(dir);
  test::ProbesByPath p = test::GroupProbes(run);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(log.find("[error]"), std::string::npos);
  EXPECT_NE(log.find("route: a glance at /Ilvane"), std::string::npos);
  EXPECT_TRUE(p[kCrowbar].back().value.get<bool>());

  // Looked at once, briefly: home within a few checks, and home from then on.
  double from = -1, to = -1;
  for (const test::ProbeSample& s : p[kSeen]) {
    const bool seen = s.value.is_boolean() && s.value.get<bool>();
    if (seen && from < 0) from = s.t;
    if (!seen && from >= 0 && to < 0) to = s.t;
    if (seen && to >= 0) ADD_FAILURE() << "looked at again at t=" << s.t;
  }
  ASSERT_GT(from, c.t) << "the glance met her";
  ASSERT_GT(to, from);
  EXPECT_LE(to - from, 0.25 + 1e-6) << "she was looked at from t=" << from;
  for (const test::ProbeSample& s : p[kAt]) {
    if (s.t >= to && s.value.is_array()) {
      EXPECT_LT(s.value[1].get<float>(), -10) << "home at t=" << s.t;
    }
  }
  for (const test::ProbeSample& s : p[kHealth]) {
    if (s.value.is_number()) {
      EXPECT_GT(s.value.get<float>(), 60) << "t=" << s.t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stalker, StalkerInTheWay, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* ch = info.param.name; *ch; ++ch)
    if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
  return name;
});

}  // namespace stalker_scenario
}  // namespace ash
