// Pausing in the middle of things, played from the menu by the route pilot: during a
// chase, at the code panel and in a nightmare episode nothing moves while the pause
// screen is up, and what was going on goes on after Resume. Leaving to the menu from
// the pause screen and starting again keeps the options and starts the house afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/MenuRoute.h"

namespace ash {
namespace {

using Json = nlohmann::json;
using test::First;
using test::IsFalse;
using test::IsTrue;
using test::kHealth;
using test::kPlayer;
using test::MenuRoute;
using test::ProbeSample;

const std::string kPaused = "/GameController#GameController.menuEnabled", kScale = "time:scale",
                  kClock = "time:time", kMom = "/Mom.position", kStopMenu = "/Canvas/StopMenu.active",
                  kHeadBob = "/Player/CameraHolder#Animation.playing";

// The samples from the first one with the pause screen up to the last before Resume.
struct Pause {
  size_t from = 0, to = 0;  // [from, to)
  double start = 0, end = 0;
};

Pause FindPause(MenuRoute& r) {
  const std::vector<ProbeSample>& p = r[kPaused];
  Pause pause;
  while (pause.from < p.size() && !IsTrue(p[pause.from].value)) ++pause.from;
  pause.to = pause.from;
  while (pause.to < p.size() && IsTrue(p[pause.to].value)) ++pause.to;
  if (pause.from < p.size()) pause.start = p[pause.from].t;
  if (pause.to < p.size()) pause.end = p[pause.to].t;
  return pause;
}

// While paused every one of paths keeps the value it had at the pause's first sample.
void ExpectStill(MenuRoute& r, const Pause& pause, const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    for (size_t i = pause.from; i < pause.to; ++i)
      EXPECT_EQ(r[path][i].value, r[path][pause.from].value) << path << " moved at t=" << r[path][i].t;
  for (size_t i = pause.from; i < pause.to; ++i) {
    EXPECT_EQ(r[kScale][i].value, 0) << "t=" << r[kScale][i].t;
    EXPECT_TRUE(IsTrue(r[kStopMenu][i].value)) << "t=" << r[kStopMenu][i].t;
  }
}

// Difficulty 1 from the menu; the player comes close to a hunter, she chases him, he
// runs off and pauses while she follows. The mother's run leaves the old woman out on
// the menu; in the old woman's the mother does not come, and he waits until she stands at
// her post (on her way there the doors she opens hold her up).
struct Chase {
  const char* name;
  const char* script;
  int seed;
  std::string flag, at, clips;
  float speed;  // m/s, her chase speed at level 1
};

TEST(PauseRouteScenario, AChaseStandsStillWhilePausedAndGoesOnAfterResume) {
  const Chase chases[] = {
      {"the mother", "pause_in_mother_chase.json", 1, "/Mom#EnemyAIMom.seeplayer", kMom,
       "/Mom#Animation.playing", 2.5f},
      {"the old woman", "pause_in_vorna_chase.json", 5, "/Vorna#EnemyAIVorna.seeplayer4", "/Vorna.position",
       "/Vorna#Animation.playing", 2.45f},
  };
  for (const Chase& c : chases) {
    SCOPED_TRACE(c.name);
    MenuRoute r = test::RunFromMenu(
        c.script, c.seed, 30, 0.05,
        {kPaused, kScale, kClock, c.at, kPlayer, kHealth, kStopMenu, c.flag, c.clips, kHeadBob}, "chase");
    ASSERT_EQ(r.status, 0) << r.Trouble();
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.Trouble();
    const Pause pause = FindPause(r);
    ASSERT_GT(pause.to - pause.from, 35u) << "paused for 2 s";
    ASSERT_LT(pause.to + 10, r[kPaused].size());
    // Her clips and the player's head bob hold their frames too.
    ExpectStill(r, pause, {c.at, kPlayer, kHealth, kClock, c.flag, c.clips, kHeadBob});

    // Before: she chases at her speed. After: the chase goes on at once, as fast, and
    // she gains on him where he stopped.
    auto moved = [&](size_t a, size_t b) { return test::Flat(r[c.at][a].value, r[c.at][b].value); };
    auto distance = [&](size_t i) { return test::Flat(r[c.at][i].value, r[kPlayer][i].value); };
    const size_t before = pause.from - 10, after = pause.to + 10;  // 0.5 s
    EXPECT_TRUE(IsTrue(r[c.flag][pause.from].value));
    EXPECT_NEAR(moved(before, pause.from), c.speed * 0.5f, 0.2f);
    EXPECT_EQ(r[kScale][pause.to].value, 1);
    for (size_t i = pause.to; i <= after; ++i)
      EXPECT_TRUE(IsTrue(r[c.flag][i].value)) << "t=" << r[c.flag][i].t;
    EXPECT_NEAR(moved(pause.to, after), c.speed * 0.5f, 0.2f);
    EXPECT_LT(distance(after), distance(pause.to) - 0.5f);
  }
}

// The panel opened at the study's box without the code: two digits dialled, the
// phone's back key pauses over the panel, Resume; the panel kept its digits and takes
// more, and its Leave closes it.
TEST(PauseRouteScenario, TheCodePanelKeepsItsDigitsThroughAPauseAndTakesMore) {
  const std::string panel = "/Canvas/CodePanel.active",
                    digit2 = "/Canvas/CodePanel/Position2/Digit#Image.sprite";
  std::vector<std::string> probes = {kPaused, kScale, kMom, kPlayer, kStopMenu, panel, digit2};
  for (int i = 1; i <= 4; ++i) probes.push_back("/GameController#CodeNumbers.CodeNum" + std::to_string(i));
  MenuRoute r = test::RunFromMenu("pause_in_code_panel.json", 3, 40, 0.05, probes, "panel");
  ASSERT_EQ(r.status, 0) << r.Trouble();
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.Trouble();
  auto digits = [&](size_t i) {
    std::string d;
    for (int k = 1; k <= 4; ++k)
      d += r["/GameController#CodeNumbers.CodeNum" + std::to_string(k)][i].value.dump();
    return d;
  };
  const Pause pause = FindPause(r);
  ASSERT_GT(pause.to - pause.from, 35u);
  ASSERT_LT(pause.to + 20, r[kPaused].size());
  ExpectStill(r, pause, {kMom, kPlayer, panel, digit2});
  for (size_t i = pause.from; i < pause.to; ++i) {
    EXPECT_EQ(digits(i), "2900") << "t=" << r[kPaused][i].t;
    EXPECT_TRUE(IsTrue(r[panel][i].value));
  }
  // Opened, the panel had stopped time already: the mother stood still from then on.
  const ProbeSample* opened = First(r[panel], IsTrue);
  ASSERT_NE(opened, nullptr);
  for (size_t i = 0; i < pause.to; ++i)
    if (r[panel][i].t >= opened->t) {
      EXPECT_EQ(r[kScale][i].value, 0);
      EXPECT_EQ(r[kMom][i].value, test::At(r[kMom], opened->t)) << "t=" << r[kMom][i].t;
    }

  // Resume sets time going whatever had stopped it, panel or not; the panel stays up
  // with its digits and takes the next presses on the position still selected.
  EXPECT_EQ(r[kScale][pause.to].value, 1);
  EXPECT_TRUE(IsTrue(r[panel][pause.to].value));
  EXPECT_EQ(digits(pause.to), "2900");
  const ProbeSample* closed = First(r[panel], IsFalse, r[kPaused][pause.to].t);
  ASSERT_NE(closed, nullptr);
  const size_t last = size_t(&*closed - &r[panel][0]) - 1;
  EXPECT_EQ(digits(last), "2801");
  EXPECT_EQ(r[digit2][last].value, "assets/ui/digit_8.png");
  EXPECT_EQ(r[kScale][last + 1].value, 1) << "Leave closes it and time runs";
}

// Nightmare mode on from the menu; the first episode comes, the player pauses in its
// slow motion and resumes. The screen ramp freezes and goes on, Resume ends the slow
// motion at once, and the episode's waits, in game time, are whole seconds as drawn:
// the pause took none of them.
TEST(PauseRouteScenario, ANightmareEpisodeFreezesWhilePausedAndKeepsItsTiming) {
  const std::string active = "/Atmosphere#NightmareEffect.isNightmareActive",
                    profile = "/PostProcessing#PostProcessVolume.profile", house = "/Player.active";
  const double frame = 1.0 / 60;
  MenuRoute r =
      test::RunFromMenu("pause_in_nightmare.json", 1, 90, frame / 2,
                        {kPaused, kScale, kClock, kMom, kStopMenu, active, profile, house}, "nightmare");
  ASSERT_EQ(r.status, 0) << r.Trouble();
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.Trouble();
  auto contrast = [&](size_t i) { return r[profile][i].value["colorGrading"]["contrast"].get<float>(); };
  auto clock = [&](size_t i) { return r[kClock][i].value.get<double>(); };

  const ProbeSample* created = First(r[house], IsTrue);
  const ProbeSample* slow = First(r[kScale], [](const Json& v) { return v == 0.5; });
  ASSERT_NE(created, nullptr);
  ASSERT_NE(slow, nullptr);
  const size_t c = size_t(created - &r[house][0]), s = size_t(slow - &r[kScale][0]);
  const Pause pause = FindPause(r);
  ASSERT_GT(pause.from, s) << "paused in the episode";
  ASSERT_GT(pause.to - pause.from, 100u);
  const ProbeSample* reset = First(r[active], IsFalse, r[kScale][pause.to].t);
  ASSERT_NE(reset, nullptr);
  const size_t e = size_t(reset - &r[active][0]);

  // Game time between the house's creation, the episode and its end: whole seconds.
  const double toEpisode = clock(s) - clock(c), toReset = clock(e) - clock(s);
  EXPECT_NEAR(toEpisode, std::round(toEpisode), 2 * frame) << toEpisode;
  EXPECT_NEAR(toReset, std::round(toReset), 2 * frame) << toReset;
  EXPECT_GE(std::round(toReset), 5);

  // In slow motion before the pause; frozen while paused; at full speed after it.
  for (size_t i = s; i < pause.from; ++i) EXPECT_EQ(r[kScale][i].value, 0.5) << "t=" << r[kScale][i].t;
  ExpectStill(r, pause, {kClock, kMom, profile, active});
  for (size_t i = pause.to; i <= e; ++i) EXPECT_EQ(r[kScale][i].value, 1) << "t=" << r[kScale][i].t;
  EXPECT_TRUE(IsTrue(r[active][e - 1].value));

  // The ramp goes on from where it stood, twice as fast in real time as in the slow
  // motion, and stops short of its target (20 to 49) until the end resets it.
  const size_t k = 6;  // frames, 0.1 s
  const float slowRate = contrast(pause.from) - contrast(pause.from - k);
  const float fastRate = contrast(pause.to + k) - contrast(pause.to);
  ASSERT_GT(slowRate, 0);
  EXPECT_NEAR(fastRate / slowRate, 2, 0.1);
  float top = 0;
  for (size_t i = pause.to; i < e; ++i) {
    EXPECT_GE(contrast(i), contrast(i - 1)) << "t=" << r[profile][i].t;
    top = std::max(top, contrast(i));
  }
  EXPECT_GT(top, 19);
  EXPECT_LT(top, 49);
  EXPECT_EQ(contrast(e), 0);
}

// The options set on the menu, a door closed in the house, then the pause screen's
// main-menu button and Start again: the store and the menu's toggles still hold the
// options, they are in effect in the new house, and the house is as it was made.
TEST(PauseRouteScenario, LeavingToTheMenuAndStartingAgainKeepsTheOptions) {
  const std::string door = "/Doors/SmallBedroomDoor/Door#OpenCloseObjects.isOpen",
                    menu = "/Main Camera.active";
  const std::vector<std::pair<std::string, int>> prefs = {
      {"Difficulty", 3}, {"Nightmare", 1}, {"Darker", 0}, {"Vorna", 0}};
  const std::vector<std::pair<std::string, bool>> toggles = {{"/Canvas/Options/Difficulty/Level3", true},
                                                             {"/Canvas/Options/Nightmare", true},
                                                             {"/Canvas/Options/Darker", false},
                                                             {"/Canvas/Options/Vorna", false}};
  // What the options do in the house: level 3's view angle and attack speed, the
  // nightmare music, no flashlight without darker mode, no old woman.
  const std::vector<std::pair<std::string, Json>> inEffect = {
      {"/Mom/Eye#EnemyEye.viewAngle", 180.0},
      {"/Mom#EnemyAIMom.AnimSpeed", 1.75},
      {"/Music/NormalMusicParent/NormalMusic#AudioSource.playingClip", "assets/sounds/music_nightmare.wav"},
      {"/Player/CameraHolder/Camera/Flashlight.active", false},
      {"/Vorna.active", false}};
  std::vector<std::string> probes = {kPaused, kScale, kPlayer, kHealth, door, menu};
  for (auto& [key, _] : prefs) probes.push_back("pref:" + key);
  for (auto& [path, _] : toggles) probes.push_back(path + "#Toggle.isOn");
  for (auto& [path, _] : inEffect) probes.push_back(path);
  MenuRoute r = test::RunFromMenu("menu_restart_options_kept.json", 1, 30, 0.05, probes, "restart");
  ASSERT_EQ(r.status, 0) << r.Trouble();
  EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.Trouble();

  // The two houses: the samples with a player, split where the menu came back.
  const std::vector<ProbeSample>& player = r[kPlayer];
  std::vector<size_t> firstRun, secondRun;
  const ProbeSample* back = nullptr;
  for (size_t i = 0; i < player.size(); ++i) {
    if (IsTrue(r[menu][i].value) && !firstRun.empty()) back = &r[menu][i];
    if (!player[i].value.is_null()) (back ? secondRun : firstRun).push_back(i);
  }
  ASSERT_NE(back, nullptr) << "the menu came back";
  ASSERT_GT(firstRun.size(), 20u);
  ASSERT_GT(secondRun.size(), 10u);
  const size_t menuAgain = size_t(back - &r[menu][0]);

  // The first house: the door shut by the player, then the pause screen.
  EXPECT_TRUE(IsTrue(r[door][firstRun.front()].value));
  EXPECT_TRUE(IsFalse(r[door][firstRun.back()].value));
  EXPECT_TRUE(IsTrue(r[kPaused][firstRun.back()].value));
  EXPECT_EQ(r[kScale][firstRun.back()].value, 0);
  // The menu runs at full speed, and its toggles show what the store holds.
  EXPECT_EQ(r[kScale][menuAgain].value, 1);
  for (auto& [path, on] : toggles) EXPECT_EQ(r[path + "#Toggle.isOn"][menuAgain].value, on) << path;
  for (size_t i : {firstRun.front(), menuAgain, secondRun.back()})
    for (auto& [key, value] : prefs)
      EXPECT_EQ(r["pref:" + key][i].value, value) << key << " t=" << player[i].t;
  // Both houses under the same options; the second as new: door open as placed, the
  // player at the start with full health, not paused, time running.
  for (size_t i : {firstRun.front(), secondRun.front(), secondRun.back()})
    for (auto& [path, value] : inEffect) EXPECT_EQ(r[path][i].value, value) << path << " t=" << player[i].t;
  const size_t fresh = secondRun.front();
  EXPECT_TRUE(IsTrue(r[door][fresh].value));
  EXPECT_EQ(player[fresh].value, player[firstRun.front()].value);
  EXPECT_EQ(r[kHealth][fresh].value, 100);
  EXPECT_TRUE(IsFalse(r[kPaused][fresh].value));
  EXPECT_EQ(r[kScale][fresh].value, 1);
  // And saved: the preference file holds them for the next start of the game.
  const Json file = Json::parse(r.prefs, nullptr, false);
  ASSERT_TRUE(file.is_object()) << r.prefs;
  for (auto& [key, value] : prefs) EXPECT_EQ(file["int"][key], value) << key;
}

}  // namespace
}  // namespace ash
