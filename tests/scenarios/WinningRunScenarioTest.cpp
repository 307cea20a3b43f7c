// The whole game won through the headless runner, as the first demo plays it: the
// options set on the menu with touches, Start, and in the house the crowbar and its box,
// the fuel can and the generator, the disc, the code read from the captions and dialled,
// the box's key, every other key (drawers opened on the way), the coffin and the night
// beyond it; the ending plays and the menu comes back.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/scenarios/MenuRoute.h"

namespace ash {
namespace {

using Json = nlohmann::json;

struct Win {
  int difficulty;
  const char* seed;
  bool mother, oldWoman;  // each stays in the house, or is taken out by the script's `set`
};

// The demo's script with the difficulty its first touches pick, without the `set` that
// takes out each hunter who stays in.
Json Script(const Win& w) {
  std::ifstream in(std::string(ASHGROVE_SOURCE_DIR) + "/assets/demo/escape.json");
  Json script = Json::parse(in);
  Json steps = Json::array();
  for (Json& step : script[0]["route"]["steps"]) {
    if (step.value("press", "") == "/Canvas/Options/Difficulty/Level2")
      step["press"] = "/Canvas/Options/Difficulty/Level" + std::to_string(w.difficulty);
    if (step.value("waitFor", "") == "pref:Difficulty") step["is"] = w.difficulty;
    if (w.mother && step.value("set", "") == "/Mom.active") continue;
    if (w.oldWoman && step.value("set", "") == "/Vorna.active") continue;
    steps.push_back(step);
  }
  script[0]["route"]["steps"] = steps;
  return script;
}

test::MenuRoute Play(const Win& w, const std::string& tag) {
  return test::RunJsonFromMenu(
      Script(w), std::stoi(w.seed), 900, 0.1,
      {"pref:Difficulty", "/GameController#KistKeyCounter.AllKeys", "/EndVolume#EndTrigger.coffinOpened",
       "/GameController#CodeNumbers.TrueCode", "/EndWatcher.active", "/Canvas/EndText.active",
       "/Main Camera.active", "/GameController#Health.currentHealth"},
      tag);
}

// First time the probe read value, after `after`; negative when it never did.
double FirstReading(const std::vector<test::ProbeSample>& samples, const Json& value, double after = -1) {
  for (const test::ProbeSample& s : samples)
    if (s.t > after && s.value == value) return s.t;
  return -1;
}

std::string LoggedIn(const std::string& log, const char* pattern) {
  std::smatch m;
  return std::regex_search(log, m, std::regex(pattern)) ? m[1].str() : "";
}

class WinningRun : public ::testing::TestWithParam<Win> {};

// The script takes a hunter out after Start, by a set, where the pilot does not yet win
// past her. The old woman stays in every row: she keeps to her posts in the dining room,
// which he passes unseen. The mother stays in at seed 1 of every difficulty and at
// seeds 32, 45 and 49 of difficulty 2, where the pilot keeps out of her sight and reach
// as she walks the house (waiting, stepping aside, hiding in a spot while she goes by)
// and wins past her. She is not beaten on most seeds: at difficulty 2 the pilot wins
// past both hunters at about one seed in twenty (scripts/win-sweep counts them), so these
// seeds were picked from a sweep and are picked again when the house or the pilot
// changes. At seeds 2, 3 and 4 she still finds him on his rounds and is taken out. The
// stalker comes too; the pilot keeps her off the centre of his view, strokes away from
// her pull when she is looked at, and sends her home with a glance where she stands in
// his way. The chase demo shows a hide.
TEST_P(WinningRun, FromTheMenuThroughTheCoffinBackToTheMenu) {
  const Win w = GetParam();
  test::MenuRoute r = Play(w, "win-" + std::to_string(w.difficulty) + "-" + w.seed);
  ASSERT_EQ(r.status, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log.substr(0, 3000);
  EXPECT_EQ(r.probes["pref:Difficulty"].back().value, w.difficulty);

  // The code dialled is the one the run drew, read from the captions.
  std::string drawn;
  for (const test::ProbeSample& s : r.probes["/GameController#CodeNumbers.TrueCode"])
    if (s.value.is_array() && drawn.empty())
      for (const Json& d : s.value) drawn += std::to_string(d.get<int>());
  EXPECT_EQ(LoggedIn(r.log, "route: read the code ([0-9]{4})"), drawn);

  // Seven keys, then the coffin unlocked (its count back to none).
  const auto& keys = r.probes["/GameController#KistKeyCounter.AllKeys"];
  const double seventh = FirstReading(keys, 7);
  ASSERT_GT(seventh, 0) << "the seventh key was never taken";
  const double unlocked = FirstReading(r.probes["/EndVolume#EndTrigger.coffinOpened"], true);
  EXPECT_GT(unlocked, seventh);
  EXPECT_EQ(FirstReading(keys, 0, seventh), unlocked) << "the count goes back to none as the coffin opens";

  // Through it the ending starts; its text shows 11 s on and the menu loads 13 s on.
  const double ending = FirstReading(r.probes["/EndWatcher.active"], true);
  ASSERT_GT(ending, unlocked);
  EXPECT_NEAR(FirstReading(r.probes["/Canvas/EndText.active"], true, ending) - ending, 11, 0.15);
  EXPECT_NEAR(FirstReading(r.probes["/Main Camera.active"], true, ending) - ending, 13, 0.15);
  for (const test::ProbeSample& s : r.probes["/GameController#Health.currentHealth"]) {
    if (s.value.is_number()) {
      EXPECT_GT(s.value.get<float>(), 0) << "alive at t=" << s.t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDifficultyAndOtherSeeds, WinningRun,
                         ::testing::Values(Win{1, "1", true, true}, Win{2, "1", true, true},
                                           Win{3, "1", true, true}, Win{4, "1", true, true},
                                           Win{2, "2", false, true}, Win{2, "3", false, true},
                                           Win{2, "4", false, true}, Win{2, "32", true, true},
                                           Win{2, "45", true, true}, Win{2, "49", true, true}),
                         [](const auto& info) {
                           return "Difficulty" + std::to_string(info.param.difficulty) + "Seed" +
                                  info.param.seed;
                         });

// Fixed frame time and one seed: the whole winning run repeats to the probe line.
TEST(WinningRunTwice, TheSameRunTwicePrintsTheSameProbeLines) {
  test::MenuRoute a = Play({2, "3", false, true}, "win-twice-a");
  test::MenuRoute b = Play({2, "3", false, true}, "win-twice-b");
  ASSERT_EQ(a.status, 0) << a.err.substr(a.err.size() > 3000 ? a.err.size() - 3000 : 0);
  EXPECT_GT(a.out.size(), 100000u);
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
}  // namespace ash
