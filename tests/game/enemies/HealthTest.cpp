// The player's health: overlay, who blocks regeneration, the death and its sequence.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/game/enemies/StalkerWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

// Exercises the player's health frame by frame: the blood overlay, regeneration and what blocks
// it, and the death with its timed way to the menu. Tests build a StalkerWorld, let a first frame
// run, write currentHealth or another field directly, and step again with Frame or Run. Within a
// frame the overlay shows the health from before regeneration. Health below 1 triggers the death
// steps, which switch off the controls, hand the body to physics and start the sequence that ends
// in the scene "Menu".
TEST(Health, TheOverlayShowsWhatIsMissingAndKeepsItsColour) {
  // Alpha is the missing share of 100, held within 0 and 1: 75 gives 0.25, 150 would give -0.5 and
  // becomes 0, and -20 would give 1.2 and becomes 1. Level 1 adds 3 in the same frame, so a 0.25
  // for 75 also shows that the overlay is drawn before regeneration.
  const std::pair<float, float> cases[] = {{100, 0}, {75, 0.25f}, {50, 0.5f}, {150, 0}, {-20, 1}};
  for (auto [health, alpha] : cases) {
    StalkerWorld w(1, false);
    w.Frame();
    w.health->currentHealth = health;
    w.Frame();
    EXPECT_FLOAT_EQ(w.blood->color.a, alpha) << health;
    EXPECT_EQ(w.blood->color.r, 0.6f);
    EXPECT_EQ(w.blood->color.g, 0.0f);
  }
}

// The death check comes before regeneration, so a dying player is not lifted back
// over 1 in the frame he dies.
TEST(Health, BelowOneTheDeathStepsRunOnceAndNothingRevivesHim) {
  struct Case {
    float health;
    bool dies;
    float after;  // health after the frame
  };
  // The limit is strict: exactly 1 survives and regenerates by 3 to 4, while 0.999 dies and keeps
  // its value.
  const Case cases[] = {{1.0f, false, 4.0f}, {0.999f, true, 0.999f}, {0.5f, true, 0.5f}, {-30, true, -30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    StalkerWorld w(1, false);
    w.Frame();
    w.mom.ai->seeplayer = true;
    w.mom.anim->Play("attack");
    w.Frame();
    // Her flag has to be down before the frame that counts, because a hunter who sees the player
    // blocks regeneration and the surviving case would then stay at 1 instead of reaching 4.
    w.mom.ai->seeplayer = false;  // she lost him this frame
    w.health->currentHealth = c.health;
    w.Frame();
    EXPECT_EQ(w.health->Died, c.dies);
    EXPECT_FLOAT_EQ(w.health->currentHealth, c.after);
    for (GameObject* o : w.ui) EXPECT_EQ(o->activeSelf(), !c.dies) << o->name();
    EXPECT_EQ(w.mom.ai->enabled(), !c.dies);
    if (c.dies) {
      EXPECT_FALSE(w.mom.anim->IsPlaying("attack"));
    }
    // These three change together: the capsule comes on, the body stops being kinematic and the
    // player's own controller goes off, so that physics alone moves the body.
    EXPECT_EQ(w.capsule->enabled(), c.dies);
    EXPECT_EQ(w.body->isKinematic, !c.dies);
    EXPECT_EQ(w.fpc->enabled(), !c.dies);
    EXPECT_TRUE(w.vorna.ai->enabled()) << "only the mother is stopped";
    EXPECT_TRUE(w.ilvane->enabled());
  }
}

TEST(Health, TheDeadPlayersBodyFallsToPhysics) {
  StalkerWorld w(1, false);
  w.Frame();
  const float y0 = w.player->transform().position().y;
  w.health->currentHealth = 0;
  w.Run(0.5f);
  EXPECT_TRUE(w.health->Died);
  // Settled on the floor: the capsule's bottom rests where the feet were.
  EXPECT_NEAR(w.player->transform().position().y, y0, 0.05f);
  // The check above would also pass for a body that never moved. Lifting the dead player to 2 m
  // shows that he really falls.
  w.PlacePlayer({0, 2, 0});
  w.Run(1.0f);
  EXPECT_LT(w.player->transform().position().y, 0.5f) << "dropped from 2 m, it fell";
}

TEST(Health, RegenerationByLevelAndWhatStopsIt) {
  struct Case {
    const char* what;
    int level;
    float start;
    float after;  // after one frame
  };
  // The step per frame is 3, 2.75, 1.5 and 1.25 for levels 1 to 4. The ceiling is tested before
  // the step is added and the sum is not cut, so 99.8 + 2.75 gives 102.55. 99.9f is stored as
  // about 99.9000015, which is already past a ceiling of 99.9 compared in double, so nothing is
  // added.
  const Case cases[] = {
      {"level 1", 1, 50, 53},
      {"level 2", 2, 50, 52.75f},
      {"level 3", 3, 50, 51.5f},
      {"level 4", 4, 50, 51.25f},
      {"no level outside 1..4", 0, 50, 50},
      {"level 5", 5, 50, 50},
      {"just under the ceiling overshoots", 2, 99.8f, 102.55f},
      {"99.9 in float is above 99.9", 1, 99.9f, 99.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StalkerWorld w(c.level, false);
    w.Frame();
    w.health->currentHealth = c.start;
    w.Frame();
    EXPECT_FLOAT_EQ(w.health->currentHealth, c.after);
    w.Frame();
    // A second frame must raise health again exactly when the first one did and left it under the
    // ceiling: 53 goes on, while 102.55 and an unchanged 50 stay.
    EXPECT_EQ(w.health->currentHealth > c.after, c.after < 99.9f && c.after != c.start) << "and on";
  }
}

TEST(Health, AnyoneAfterThePlayerBlocksRegenerationAndSoDoesThePauseButNotTimeScaleZero) {
  struct Case {
    const char* what;
    void (*set)(StalkerWorld&);
    bool blocks;
  };
  const Case cases[] = {
      {"stalker looked at", [](StalkerWorld& w) { w.ilvane->seeIlvane = true; }, true},
      {"mother sees him", [](StalkerWorld& w) { w.mom.ai->seeplayer = true; }, true},
      {"old woman sees him", [](StalkerWorld& w) { w.vorna.ai->seeplayer4 = true; }, true},
      {"paused", [](StalkerWorld& w) { w.pause->Stop(); }, true},
      {"time scale 0 without the pause flag", [](StalkerWorld& w) { w.world.SetTimeScale(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StalkerWorld w(1, false);
    w.Frame();
    w.health->currentHealth = 50;
    c.set(w);
    for (int i = 0; i < 5; ++i) w.Frame();
    // Five unblocked frames at level 1 give 50 + 5 * 3 = 65. That this also holds at time scale 0
    // shows that the step counts frames, not scaled time.
    EXPECT_FLOAT_EQ(w.health->currentHealth, c.blocks ? 50 : 65);
    // A pause blocks regeneration by itself and does not raise lookingSomeone, which stands for
    // being seen or looking at the stalker.
    EXPECT_EQ(w.health->lookingSomeone, c.blocks && std::string(c.what) != "paused");
  }
}

TEST(Health, AfterAPauseHealthClimbsByTheStepUntilItPassesTheCeiling) {
  StalkerWorld w(1, false);
  w.Frame();
  w.health->currentHealth = 50;
  w.pause->Stop();
  w.Run(1);
  EXPECT_FLOAT_EQ(w.health->currentHealth, 50);
  w.pause->Resume();
  w.Frame();
  EXPECT_FLOAT_EQ(w.health->currentHealth, 53);
  w.Run(1);
  // The 16th step reaches 98, still under the ceiling, so one more is added and health rests at
  // 101.
  EXPECT_FLOAT_EQ(w.health->currentHealth, 101);  // 50 + 17 steps of 3
}

TEST(Health, TheDeathSequenceShowsTheTextAfterThreeSecondsAndLoadsTheMenuThreeLater) {
  StalkerWorld w(1, false);
  w.Frame();
  w.health->currentHealth = 0;
  w.Frame();
  ASSERT_TRUE(w.health->Died);
  // The waits bracket both moments: 2.9 s and 3.1 s around the text at 3 s, then 5.9 s and 6.1 s
  // around the menu at 6 s.
  w.Run(2.9f);
  EXPECT_FALSE(w.gameOverText->activeSelf());
  w.Run(0.2f);
  EXPECT_TRUE(w.gameOverText->activeSelf());
  w.Run(2.8f);
  EXPECT_EQ(w.world.SceneName(), "");
  w.Run(0.2f);
  EXPECT_EQ(w.world.SceneName(), "Menu") << w.world.LastLoadError();
}

TEST(Health, APauseHoldsTheDeathSequenceAndASlowMotionDoesNotOutliveIt) {
  StalkerWorld w(1, false);
  w.Frame();
  w.health->currentHealth = 0;
  w.Frame();
  w.Run(1);
  w.pause->Stop();
  w.Run(10);
  EXPECT_FALSE(w.gameOverText->activeSelf()) << "held by the pause";
  w.pause->Resume();
  w.world.SetTimeScale(0.5f);  // a slowed episode: 5 s of play are 2.5 s of game
  // At half speed 4.1 s count as 2.05 s, which with the 1 s before the pause passes the 3 s of the
  // text. The 6 s that follow count as 3 s and reach the menu. The paused 10 s count for nothing.
  w.Run(4.1f);
  EXPECT_TRUE(w.gameOverText->activeSelf());
  EXPECT_EQ(w.world.SceneName(), "");
  w.Run(6);
  ASSERT_EQ(w.world.SceneName(), "Menu") << w.world.LastLoadError();
  // The slowed time scale set above must be back to 1 once the menu has loaded.
  EXPECT_EQ(w.world.time().timeScale, 1);
}

// The old woman's killing strike destroys the stalker and the ending every enemy;
// health still reaches its death and the menu, and says once which enemy is gone.
// One never set is a scene fault, reported once as an error.
TEST(Health, WithoutAnEnemyTheDeathStillReachesTheMenu) {
  struct Case {
    std::vector<std::string> destroyed;
    bool momUnset;
  };
  const Case cases[] = {
      {{"Ilvane"}, false}, {{"Mom"}, false}, {{"Ilvane", "Mom", "Vorna"}, false}, {{}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destroyed.size());
    StalkerWorld w(1, false);
    LogCapture log;
    w.Frame();
    for (const std::string& name : c.destroyed) w.world.Destroy(w.world.Find(name));
    if (c.momUnset) w.health->Mom.Reset();
    w.Frame();
    w.health->currentHealth = 0;
    w.Run(1);
    EXPECT_TRUE(w.health->Died);
    EXPECT_FALSE(w.fpc->enabled());
    w.Run(5.1f);
    EXPECT_EQ(w.world.SceneName(), "Menu") << w.world.LastLoadError();
    auto mentions = [&](LogLevel level, const std::string& text) {
      // Counts messages that contain the text. The expected count of 1, after some six seconds of
      // frames, shows that the report is not repeated.
      size_t n = 0;
      for (const std::string& m : log.Messages(level)) n += m.find(text) != m.npos;
      return n;
    };
    for (const std::string& name : c.destroyed)
      EXPECT_EQ(mentions(LogLevel::Info, name + " is gone"), 1u) << name;
    EXPECT_EQ(log.Count(LogLevel::Error), c.momUnset ? 1u : 0u);
    if (c.momUnset) {
      EXPECT_EQ(mentions(LogLevel::Error, "Mom is not set"), 1u);
    }
  }
}

// A reference the scene must set stops the step, logged, and the next frame tries again.
TEST(Health, AnUnsetPlayerStopsTheDeathWithAnErrorUntilItIsSet) {
  StalkerWorld w(1, false);
  w.Frame();
  w.health->currentHealth = 0;
  w.health->Player.Reset();
  LogCapture log;
  // Two frames are run to show that the death stays pending while the reference is missing. Died
  // must not be set before the steps can finish, or the frame after the repair would not try
  // again.
  w.Frame();
  w.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Player"));
  EXPECT_FALSE(w.health->Died);
  w.health->Player = w.player;
  w.Frame();
  EXPECT_TRUE(w.health->Died);
}

TEST(Health, ANonPositiveMaximumIsReportedAndDrawsNoBlood) {
  StalkerWorld w(1, false);
  // The maximum is changed before the first frame, so no earlier, valid overlay can explain the
  // alpha. With 0 as divisor there is no share to draw, and the expected alpha is a plain 0.
  w.health->maxHealth = 0;
  LogCapture log;
  w.Frame();
  w.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "maxHealth must be positive"));
  EXPECT_EQ(w.blood->color.a, 0);
}

}  // namespace
