// The pilot keeps out of the mother's sight on the way to the crowbar, its box in the
// cellar and the key in it: with the old woman left out on the menu, the mother walks
// her rounds about the ground floor and the stairs, the player waits or steps aside as
// she passes and is never chased. Each seed sends her another way.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/MenuRoute.h"

namespace ash {
namespace {

class SneakPastTheMother : public ::testing::TestWithParam<int> {};

TEST_P(SneakPastTheMother, TakesTheCrowbarAndTheBoxsKeyUnseen) {
  const std::string chases = "/Mom#EnemyAIMom.seeplayer", keys = "/GameController#KistKeyCounter.AllKeys";
  test::MenuRoute r = test::RunFromMenu("sneak_past_mother.json", GetParam(), 240, 0.25,
                                        {chases, keys, "/Vorna.active", test::kHealth},
                                        "sneak-" + std::to_string(GetParam()));
  ASSERT_EQ(r.status, 0) << r.Trouble();
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.Trouble();
  EXPECT_NE(r.log.find("route: done"), std::string::npos) << r.Trouble();
  EXPECT_NE(test::First(r[keys], [](const nlohmann::json& v) { return v == 1; }), nullptr) << r.Trouble();
  // She came into his way, and he kept out of it.
  EXPECT_NE(r.log.find("route: keeping out of sight of /Mom"), std::string::npos) << r.Trouble();
  EXPECT_EQ(test::First(r[chases], test::IsTrue), nullptr) << r.Trouble();
  EXPECT_EQ(r.log.find("route: chased by"), std::string::npos) << r.Trouble();
  EXPECT_EQ(test::First(r["/Vorna.active"], test::IsTrue), nullptr) << "the old woman was left out";
  for (const test::ProbeSample& s : r[test::kHealth]) {
    if (s.value.is_number()) {
      EXPECT_GT(s.value.get<float>(), 0) << "t=" << s.t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SneakPastTheMother, ::testing::Values(2, 3));

}  // namespace
}  // namespace ash
