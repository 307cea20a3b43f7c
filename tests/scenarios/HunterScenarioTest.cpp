// The real Scene1 through the headless runner, one hunter at a time: the old woman sees,
// chases and loses a player who hides in the cellar's cabinet; the mother sees a
// player who comes into her kitchen and runs at him.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

using Json = nlohmann::json;

using test::ProbesByPath;
using Sample = test::ProbeSample;

std::string Script(const std::string& name) {
  return std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/" + name;
}

// Probe lines by path, in time order.
ProbesByPath ChaseProbes(const std::vector<std::string>& args, int* status) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("hunter-chase-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const test::AshgroveRun run = test::RunAshgrove(args, dir);
  std::filesystem::remove_all(dir);
  *status = run.status;
  return test::GroupProbes(run);
}

float Flat(const Json& a, const Json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

TEST(HunterScenario, OldWomanSeesChasesAndLosesTheHiddenPlayer) {
  const std::string flag = "/Vorna#EnemyAIVorna.seeplayer4";
  const std::string saw = "/Vorna/Eye#EnemyEyeVorna.saw";
  const std::string destination = "/Vorna#NavMeshAgent.destination";
  const std::string vorna = "/Vorna.position";
  const std::string player = "/Player.position";
  int status = 0;
  ProbesByPath probes =
      ChaseProbes({"--headless",
                   "--scene",
                   "Scene1",
                   "--seed",
                   "5",
                   "--seconds",
                   "8",
                   "--probe-every",
                   "0.25",
                   "--script",
                   std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/hunter_chase_and_hide.json",
                   "--probe",
                   flag,
                   "--probe",
                   saw,
                   "--probe",
                   destination,
                   "--probe",
                   vorna,
                   "--probe",
                   player},
                  &status);
  ASSERT_EQ(status, 0);
  ASSERT_GE(probes[flag].size(), 30u);

  // Before the walk she stands at her waypoint in the back hall, unaware; the wall hides
  // the corridor.
  for (const Sample& s : probes[flag]) {
    if (s.t <= 1.0) {
      EXPECT_FALSE(s.value.get<bool>()) << "t=" << s.t;
    }
  }

  // Along the corridor the player comes into view through the arch: she chases, heading
  // for him.
  double sighted = -1;
  for (const Sample& s : probes[flag])
    if (sighted < 0 && s.value.get<bool>()) sighted = s.t;
  ASSERT_GT(sighted, 1.0);
  EXPECT_LT(sighted, 3.0);
  size_t i = 0;
  while (probes[flag][i].t < 3.25) ++i;
  ASSERT_TRUE(probes[flag][i].value.get<bool>()) << "still chasing just before he hides";
  EXPECT_LT(Flat(probes[destination][i].value, probes[player][i].value), 0.5f)
      << "her destination is the player";
  EXPECT_LT(Flat(probes[vorna][i].value, probes[player][i].value),
            Flat(Json::array({8.0, 0, 9.5}), probes[player][i].value) - 1.0f)
      << "she has come closer";

  // He hides in the cellar's cabinet: its walls and the floor block her forced sight
  // test; she drops the chase at once and walks back to her waypoint.
  while (probes[flag][i].t < 3.75) ++i;
  EXPECT_FALSE(probes[flag][i].value.get<bool>());
  EXPECT_FALSE(probes[saw][i].value.get<bool>());
  EXPECT_LT(Flat(probes[destination][i].value, Json::array({8.0, 0, 9.5})), 0.5f);
  for (; i < probes[flag].size(); ++i)
    EXPECT_FALSE(probes[flag][i].value.get<bool>()) << "t=" << probes[flag][i].t;
  EXPECT_LT(Flat(probes[vorna].back().value, Json::array({8.0, 0, 9.5})), 1.0f) << "back at her waypoint";
}

TEST(HunterScenario, MotherSeesThePlayerInTheKitchenAndRunsAtHim) {
  const std::string log = ::testing::TempDir() + "/mother-sees-" + std::to_string(getpid()) + ".log";
  int status = 0;
  // The old woman is taken out; the mother stands in the kitchen for her first idle wait.
  ProbesByPath probes = ChaseProbes({"--headless",
                                     "--scene",
                                     "Scene1",
                                     "--seed",
                                     "5",
                                     "--seconds",
                                     "3",
                                     "--probe-every",
                                     "0.5",
                                     "--script",
                                     Script("mother_sees_player.json"),
                                     "--log",
                                     log,
                                     "--probe",
                                     "/Mom#EnemyAIMom.seeplayer",
                                     "--probe",
                                     "/Mom/Head/MomHunting.active",
                                     "--probe",
                                     "/Mom/Head/MomWalk.active",
                                     "--probe",
                                     "/Mom#NavMeshAgent.destination",
                                     "--probe",
                                     "/Mom.position",
                                     "--probe",
                                     "/Player.position"},
                                    &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(probes["/Mom.position"].size(), 6u);
  EXPECT_TRUE(probes["/Mom#EnemyAIMom.seeplayer"][0].value.get<bool>()) << "her first sight test, at 0.5 s";
  // From the next frame on she hunts: indicators swapped, heading for the player.
  const size_t at1s = 1;
  EXPECT_TRUE(probes["/Mom/Head/MomHunting.active"][at1s].value.get<bool>());
  EXPECT_FALSE(probes["/Mom/Head/MomWalk.active"][at1s].value.get<bool>());
  EXPECT_LT(Flat(probes["/Mom#NavMeshAgent.destination"][at1s].value, probes["/Player.position"][at1s].value),
            0.5f);
  EXPECT_LT(Flat(probes["/Mom.position"].back().value, probes["/Player.position"].back().value), 1.0f)
      << "she has reached him";
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) EXPECT_EQ(line.find("error"), std::string::npos) << line;
  std::remove(log.c_str());
}

}  // namespace
}  // namespace ash
