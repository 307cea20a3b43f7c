// The real Scene1 through the headless runner, the ways a run ends: the stalker appears
// in front of the player and looking at her kills him; the mother opens the door of
// the room he is in and her blows kill him; the old woman's jump-scare. Each ends with
// the game-over text and the menu. And a hunter that sees the player holds his health
// until she loses him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/AshgroveRun.h"

namespace ash {
namespace {

using Json = nlohmann::json;
using test::ProbesByPath;
using Sample = test::ProbeSample;

ProbesByPath RunScene1(const std::string& script, const std::vector<std::string>& extra,
                       const std::string& tag, std::string* log) {
  const std::filesystem::path dir = test::RunDir(tag);
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "Scene1",
                                   "--script",
                                   std::string(ASHGROVE_SOURCE_DIR) + "/tests/scenarios/" + script,
                                   "--log",
                                   (dir / "log").string(),
                                   "--probe-every",
                                   "0.25"};
  args.insert(args.end(), extra.begin(), extra.end());
  const test::AshgroveRun run = test::RunAshgrove(args, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  *log = test::ReadFile(dir / "log");
  std::filesystem::remove_all(dir);
  return test::GroupProbes(run);
}

// First sample time at which pred holds; -1 when never.
template <typename P>
double FirstTime(const std::vector<Sample>& samples, P pred) {
  for (const Sample& s : samples)
    if (pred(s.value)) return s.t;
  return -1;
}

TEST(DeathScenario, SheAppearsInFrontLookingAtHerKillsAndTheMenuReturns) {
  const std::string at = "/Ilvane.position", seen = "/Ilvane#IlvaneAI.seeIlvane",
                    health = "/GameController#Health.currentHealth", died = "/GameController#Health.Died",
                    over = "/Canvas/GameOver.active", camera = "/Player/CameraHolder/Camera.position",
                    menu = "/Main Camera.active";
  std::string log;
  ProbesByPath p = RunScene1("stalker_gaze_death.json",
                             {"--seed", "9", "--seconds", "10.5", "--probe", at, "--probe", seen, "--probe",
                              health, "--probe", died, "--probe", over, "--probe", camera, "--probe", menu},
                             "stalker-gaze", &log);
  ASSERT_EQ(p[at].size(), 42u);

  // Home, out of the house, until her countdown runs out at 1 s.
  EXPECT_LT(p[at][3].value[1].get<float>(), -10) << "t=" << p[at][3].t;
  // Then on the floor in front of him, within 12 m, at his height.
  const Json& spot = p[at][5].value;
  const Json& eye = p[camera][5].value;
  EXPECT_NEAR(spot[1].get<float>(), 0.92f, 0.01f);
  EXPECT_GT(spot[2].get<float>(), eye[2].get<float>()) << "ahead: he faces +z";
  EXPECT_LT(
      std::hypot(spot[0].get<float>() - eye[0].get<float>(), spot[2].get<float>() - eye[2].get<float>()), 12);
  EXPECT_TRUE(p[seen][5].value.get<bool>());

  // 40 health a second at level 1: dead a little after 2.5 s of looking.
  const double death = FirstTime(p[died], [](const Json& v) { return v.get<bool>(); });
  ASSERT_GT(death, 3.0);
  EXPECT_LT(death, 4.0);
  EXPECT_LT(p[health][size_t(death / 0.25) - 1].value.get<float>(), 100);
  const double text = FirstTime(p[over], [](const Json& v) { return v.is_boolean() && v.get<bool>(); });
  EXPECT_NEAR(text, death + 3, 0.26);
  const double back = FirstTime(p[menu], [](const Json& v) { return v.is_boolean() && v.get<bool>(); });
  EXPECT_NEAR(back, death + 6, 0.26);
  EXPECT_TRUE(p[died][size_t(back / 0.25) - 2].value.get<bool>());
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST(DeathScenario, AHunterWhoSeesThePlayerHoldsHisHealthUntilSheLosesHim) {
  const std::string flag = "/Vorna#EnemyAIVorna.seeplayer4", health = "/GameController#Health.currentHealth",
                    looking = "/GameController#Health.lookingSomeone";
  std::string log;
  ProbesByPath p =
      RunScene1("hunter_blocks_regeneration.json",
                {"--seed", "5", "--seconds", "5", "--probe", flag, "--probe", health, "--probe", looking},
                "hunter-regen", &log);
  ASSERT_EQ(p[health].size(), 20u);
  for (size_t i = 0; i < p[health].size(); ++i) {
    const double t = p[health][i].t;
    SCOPED_TRACE(t);
    if (t > 2.5 && t <= 3.5) {
      EXPECT_TRUE(p[flag][i].value.get<bool>()) << "she chases";
      EXPECT_TRUE(p[looking][i].value.get<bool>());
      EXPECT_EQ(p[health][i].value.get<float>(), 50) << "no regeneration while she sees him";
    }
    if (t >= 4.0) {
      EXPECT_FALSE(p[flag][i].value.get<bool>()) << "lost under the loft bed";
      EXPECT_GT(p[health][i].value.get<float>(), 99.9f) << "climbed back";
    }
  }
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// The death's tail, the same for every way to die: text 3 s after, menu 6 s after.
void ExpectGameOverThenMenu(ProbesByPath& p, const std::string& died, const std::string& menu) {
  const double death = FirstTime(p[died], [](const Json& v) { return v.is_boolean() && v.get<bool>(); });
  ASSERT_GT(death, 0);
  const double back = FirstTime(p[menu], [](const Json& v) { return v.is_boolean() && v.get<bool>(); });
  EXPECT_NEAR(back, death + 6, 0.26);
}

TEST(DeathScenario, TheMotherOpensTheDoorOfHisRoomAndHerBlowsKillHim) {
  const std::string door = "/Doors/LivingRoomDoor/Door#OpenCloseObjects.isOpen", at = "/Mom.position",
                    health = "/GameController#Health.currentHealth", died = "/GameController#Health.Died",
                    menu = "/Main Camera.active";
  std::string log;
  ProbesByPath p = RunScene1("mother_door_blows.json",
                             {"--seed", "2", "--seconds", "12", "--probe", door, "--probe", at, "--probe",
                              health, "--probe", died, "--probe", menu},
                             "mother-door", &log);
  ASSERT_EQ(p[door].size(), 48u);
  // She stands at the closed door for its 2.5 s, in the corridor (z > 6.5).
  const double opened = FirstTime(p[door], [](const Json& v) { return v.is_boolean() && !v.get<bool>(); });
  ASSERT_GT(opened, 2.0);
  for (size_t i = 0; p[door][i].t < opened; ++i) {
    EXPECT_GT(p[at][i].value[2].get<float>(), 6.5f) << "t=" << p[at][i].t;
    EXPECT_EQ(p[health][i].value.get<float>(), 100);
  }
  // Then in the room with him; her blows at level 4 take 42.5 each.
  const double dead = FirstTime(p[died], [](const Json& v) { return v.is_boolean() && v.get<bool>(); });
  EXPECT_GT(dead, opened);
  EXPECT_LT(dead, opened + 3);
  // His body lies in her volume, but a dead player takes no more blows.
  const auto dying =
      std::find_if(p[health].begin(), p[health].end(), [&](const Sample& s) { return s.t >= dead; });
  ASSERT_NE(dying, p[health].end());
  for (auto s = dying; s != p[health].end() && s->value.is_number(); ++s)
    EXPECT_EQ(s->value.get<float>(), dying->value.get<float>()) << "t=" << s->t;
  ExpectGameOverThenMenu(p, died, menu);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST(DeathScenario, TheOldWomansJumpScareEndsTheRun) {
  const std::string strike = "/Vorna#HitFlyMom1.Died", health = "/GameController#Health.currentHealth",
                    died = "/GameController#Health.Died", menu = "/Main Camera.active",
                    touchpad = "/Canvas/Touchpad.active";
  std::string log;
  ProbesByPath p = RunScene1("vorna_jumpscare.json",
                             {"--seed", "5", "--seconds", "12", "--probe-every", "0.05", "--probe", strike,
                              "--probe", health, "--probe", died, "--probe", menu, "--probe", touchpad},
                             "vorna-jumpscare", &log);
  const double hit = FirstTime(p[strike], [](const Json& v) { return v.is_boolean() && v.get<bool>(); });
  ASSERT_GT(hit, 1.0) << "she chased him down";
  const double zero =
      FirstTime(p[health], [](const Json& v) { return v.is_number() && v.get<float>() == 0; });
  EXPECT_NEAR(zero, hit + 0.88, 0.06);
  const size_t i = size_t(std::lround(hit / 0.05)) - 1;
  EXPECT_FALSE(p[touchpad][i].value.get<bool>()) << "the interface went at once";
  ExpectGameOverThenMenu(p, died, menu);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

}  // namespace
}  // namespace ash
