// Every way to lose, played from the menu as a player would: the options set on the
// menu, Start, and the route pilot's fingers walking the player to where the loss
// happens. Each run ends in the game-over text 3 s after the death and the menu 3 s
// later, and a run played twice prints the same probe lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/scenarios/MenuRoute.h"

namespace ash {
namespace {

using Json = nlohmann::json;
using test::First;
using test::IsTrue;
using test::MenuRoute;
using test::ProbeSample;

constexpr double kEvery = 0.05;
using test::kHealth;
using test::kPlayer;
const std::string kDied = "/GameController#Health.Died", kOver = "/Canvas/GameOver.active",
                  kMenu = "/Main Camera.active", kTouchpad = "/Canvas/Touchpad.active",
                  kSeen = "/Ilvane#IlvaneAI.seeIlvane", kStrike = "/Vorna#HitFlyMom1.Died",
                  kVoice = "/Vorna#AudioSource.playingClip", kKilled = "/GameController#Health.VornaKilled",
                  kStalker = "/Ilvane.position";

// Health falls only by whole blows of `blow` (a sample may take in several).
void ExpectFallsByWholeBlows(const std::vector<ProbeSample>& health, float blow, double until) {
  for (size_t i = 1; i < health.size() && health[i].t <= until; ++i) {
    if (!health[i].value.is_number() || !health[i - 1].value.is_number()) continue;
    const float drop = health[i - 1].value.get<float>() - health[i].value.get<float>();
    if (drop <= 0) continue;
    EXPECT_NEAR(drop / blow, std::round(drop / blow), 1e-3) << "t=" << health[i].t << " drop " << drop;
  }
}

struct Loss {
  const char* name;
  const char* script;
  int seed;
  double seconds;
  // What only this loss shows, given the run and the time of death.
  std::function<void(MenuRoute&, double)> check;
};

const Loss kLosses[] = {
    {"the mother's blows", "loss_mother_blows.json", 1, 40,
     [](MenuRoute& r, double death) {
       // Difficulty 4 from the menu: her volume takes 42.5 a blow; nothing else struck.
       ExpectFallsByWholeBlows(r[kHealth], 42.5f, death);
       EXPECT_EQ(First(r[kSeen], IsTrue), nullptr) << "the stalker was never looked at";
       EXPECT_EQ(First(r[kStrike], IsTrue), nullptr);
     }},
    {"the old woman's killing strike", "loss_vorna_strike.json", 1, 40,
     [](MenuRoute& r, double death) {
       const ProbeSample* strike = First(r[kStrike], IsTrue);
       ASSERT_NE(strike, nullptr);
       const ProbeSample* zero =
           First(r[kHealth], [](const Json& v) { return v.is_number() && v.get<float>() == 0; });
       ASSERT_NE(zero, nullptr);
       EXPECT_NEAR(zero->t, strike->t + 0.88, kEvery + 1e-3) << "health set to 0 0.88 s after the strike";
       EXPECT_LE(death - zero->t, kEvery + 1e-3) << "and the death steps at the next health step";
       EXPECT_GT(test::Before(r[kHealth], zero->t).get<float>(), 99.9f) << "whatever it was before";
       EXPECT_EQ(test::At(r[kVoice], strike->t), "assets/sounds/vorna_jumpscare.wav") << "the jump-scare";
       EXPECT_EQ(test::At(r[kVoice], zero->t), "assets/sounds/vorna_hit.wav") << "cut by her blow";
       EXPECT_FALSE(test::At(r[kTouchpad], strike->t).get<bool>()) << "the controls went at the strike";
       EXPECT_TRUE(test::At(r[kKilled], strike->t).get<bool>());
     }},
    {"the stalker's gaze", "loss_stalker_gaze.json", 12, 60,
     [](MenuRoute& r, double death) {
       // The route leaves the mother out by a set once the house is up: no option does,
       // and she would find him first while he waits for the stalker in the living room.
       // She came to a spot near him, at his height; looking at her drained 7.5 a check
       // (difficulty 4) until he died, less than a second later.
       const ProbeSample* looked = First(r[kSeen], IsTrue);
       ASSERT_NE(looked, nullptr);
       const Json& spot = test::At(r[kStalker], looked->t);
       const Json& player = test::At(r[kPlayer], looked->t);
       EXPECT_LT(test::Flat(spot, player), 12);
       EXPECT_NEAR(spot[1].get<float>(), player[1].get<float>(), 0.05f);
       EXPECT_GT(death, looked->t);
       EXPECT_LT(death, looked->t + 1);
       ExpectFallsByWholeBlows(r[kHealth], 7.5f, death);
       EXPECT_EQ(First(r[kStrike], IsTrue), nullptr);
     }},
};

TEST(LossRouteScenario, EachLossEndsInGameOverThenTheMenuAndRepeats) {
  const std::vector<std::string> probes = {kDied,   kHealth, kOver,   kMenu,    kTouchpad, kSeen,
                                           kStrike, kVoice,  kKilled, kStalker, kPlayer};
  for (const Loss& loss : kLosses) {
    SCOPED_TRACE(loss.name);
    MenuRoute r = test::RunFromMenu(loss.script, loss.seed, loss.seconds, kEvery, probes, "loss");
    ASSERT_EQ(r.status, 0) << r.Trouble();
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.Trouble();
    const ProbeSample* died = First(r[kDied], IsTrue);
    ASSERT_NE(died, nullptr) << "he never died";
    const double death = died->t;
    EXPECT_LT(test::At(r[kHealth], death).get<float>(), 1);
    EXPECT_FALSE(test::At(r[kTouchpad], death).get<bool>()) << "the controls went at death";

    // The text 3 s after the death, the menu 3 s after that, each at its time.
    const ProbeSample* text = First(r[kOver], IsTrue);
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->t, death + 3, kEvery + 1e-3);
    const ProbeSample* menu = First(r[kMenu], IsTrue, death);
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR(menu->t, death + 6, kEvery + 1e-3);
    EXPECT_TRUE(test::Before(r[kOver], menu->t).get<bool>()) << "the text stayed up until then";
    loss.check(r, death);

    // Fixed frame time and one seed: the fingers, and so the whole run, repeat.
    MenuRoute again = test::RunFromMenu(loss.script, loss.seed, loss.seconds, kEvery, probes, "loss-again");
    EXPECT_GT(r.out.size(), 10000u);
    EXPECT_EQ(r.out, again.out);
  }
}

}  // namespace
}  // namespace ash
