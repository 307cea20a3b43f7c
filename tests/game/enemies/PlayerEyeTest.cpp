// The player's gaze at the stalker: what a check sees, the drain, the sounds and the
// end of a sighting.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/game/enemies/StalkerWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

// Steps until the gaze's seeing state is `seeing`; false when it never gets there.
bool StepUntilSaw(StalkerWorld& w, bool seeing, float dt = kFrame, float seconds = 1) {
  for (float t = 0; t < seconds; t += dt) {
    w.world.Step(dt);
    if (w.eye->saw == seeing) return true;
  }
  return false;
}

TEST(PlayerEye, ShesSeenInTheConeWithAClearLineAtAnyDistance) {
  struct Case {
    const char* what;
    Vec3 at;  // her pivot, the player at the origin facing +z
    bool wall;
    bool maskHer;
    bool seen;
  };
  const Case cases[] = {
      {"ahead", {0, 1.6f, 6}, false, false, true},
      {"far ahead", {0, 1.6f, 14}, false, false, true},
      {"off to the side, outside 60 degrees", {6, 1.6f, 6}, false, false, false},
      {"behind a wall", {0, 1.6f, 6}, true, false, false},
      {"with her own layer in the obstacle mask", {0, 1.6f, 6}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StalkerWorld w;
    w.Frame();
    if (c.wall) w.AddBlock({0, 1.5f, 3}, {3, 3, 0.2f});
    if (c.maskHer) w.eye->ObstacleMask = w.world.GetMask({"Default", "Stalker"});
    w.stalker->transform().SetPosition(c.at);
    EXPECT_EQ(StepUntilSaw(w, true, kFrame, 0.2f), c.seen);
    EXPECT_EQ(w.ilvane->seeIlvane, c.seen);
    EXPECT_EQ(w.ilvane->wasLookedAt, c.seen);
  }
}

TEST(PlayerEye, EachCheckDrainsByLevelAndLongFramesMeanFewerChecks) {
  const std::pair<int, float> levels[] = {{1, 2.0f}, {2, 3.5f}, {3, 5.5f}, {4, 7.5f}};
  for (auto [level, drain] : levels) {
    SCOPED_TRACE(level);
    StalkerWorld w(level);
    EXPECT_EQ(w.eye->GetHealthDecreaseAmount(), drain);
    w.Frame();
    w.health->currentHealth = 1000;
    w.PutStalkerAhead(6);
    ASSERT_TRUE(StepUntilSaw(w, true));
    EXPECT_FLOAT_EQ(w.health->currentHealth, 1000 - drain) << "the first check drains too";

    // Two seconds at 60 frames: a check every 0.05 s at most.
    w.health->currentHealth = 1000;
    for (int i = 0; i < 120; ++i) w.Frame();
    const float checks = (1000 - w.health->currentHealth) / drain;
    EXPECT_EQ(checks, std::floor(checks));
    EXPECT_LE(checks, 40);
    EXPECT_GE(checks, 30);
    ASSERT_TRUE(w.eye->saw);

    // Frames of 0.2 s: one check per frame.
    w.health->currentHealth = 1000;
    for (int i = 0; i < 10; ++i) w.world.Step(0.2f);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 1000 - 10 * drain);
  }
}

// The pause holds the checks through the time scale; a check that does run while the
// pause flag is up starts the sighting but takes nothing.
TEST(PlayerEye, PausedChecksTakeNoHealth) {
  StalkerWorld w;
  w.Frame();
  w.health->currentHealth = 1000;
  w.PutStalkerAhead(6);
  w.pause->Stop();
  w.Run(1);
  EXPECT_FALSE(w.eye->saw) << "held in its wait";
  w.world.SetTimeScale(1);  // another part restores time, the flag stays up
  ASSERT_TRUE(StepUntilSaw(w, true));
  EXPECT_TRUE(w.ilvane->seeIlvane);
  w.Run(0.5f);
  EXPECT_EQ(w.health->currentHealth, 1000);
  w.pause->Resume();
  w.Run(0.5f);
  EXPECT_LT(w.health->currentHealth, 1000);
}

TEST(PlayerEye, FromNineAndAHalfMetresTheFarSoundAndNoLoop) {
  const std::pair<float, bool> cases[] = {{9.25f, true}, {9.5f, false}, {20, false}};
  for (auto [d, near] : cases) {
    SCOPED_TRACE(d);
    StalkerWorld w;
    w.PlacePlayer({0, 0, 0}, 90);  // facing +x
    w.Frame();
    w.stalker->transform().SetPosition(PointAtExactDistance(w.camera->position(), d));
    ASSERT_TRUE(StepUntilSaw(w, true));
    EXPECT_EQ(w.soundSee->activeSelf(), near);
    EXPECT_EQ(w.soundSee2->activeSelf(), !near);
    EXPECT_EQ(w.loop->loop, near);
    w.Frame();  // a play reaches the mixer at the end of the frame
    EXPECT_EQ(w.loop->isPlaying(), near);
  }
}

TEST(PlayerEye, LookingAwayStopsTheSoundsFadesTheLoopAndSendsHerHome) {
  StalkerWorld w;
  w.Frame();
  w.PutStalkerAhead(5);
  ASSERT_TRUE(StepUntilSaw(w, true));
  w.Run(0.5f);
  ASSERT_TRUE(w.loop->isPlaying());
  w.PlacePlayer({0, 0, 0}, 180);
  ASSERT_TRUE(StepUntilSaw(w, false));
  EXPECT_FALSE(w.soundSee->activeSelf());
  EXPECT_FALSE(w.soundSee2->activeSelf());
  EXPECT_FALSE(w.loop->loop);
  EXPECT_FALSE(w.ilvane->seeIlvane);
  EXPECT_EQ(w.stalker->transform().position(), w.home);
  EXPECT_EQ(w.ilvane->teleportTimer, w.ilvane->teleportInterval) << "no random addition";
  EXPECT_TRUE(w.soundLooking->GetComponent<Animation>()->IsPlaying("FadeDown"));
  w.Run(1);
  EXPECT_TRUE(w.loop->isPlaying()) << "fading";
  EXPECT_LT(float(w.loop->volume), 0.5f);
  w.Run(1.1f);
  EXPECT_FALSE(w.loop->isPlaying());
  EXPECT_EQ(float(w.loop->volume), 1.0f);
}

// The Delete scheduled by the last fade still comes, 2 s after that loss.
TEST(PlayerEye, ASightingWithinTwoSecondsOfTheLastLosesItsLoopToThePendingStop) {
  for (float gap : {1.0f, 2.5f}) {
    SCOPED_TRACE(gap);
    StalkerWorld w;
    w.Frame();
    w.PutStalkerAhead(5);
    ASSERT_TRUE(StepUntilSaw(w, true));
    w.Run(0.1f);  // past her first pull, which turns him back to her
    w.PlacePlayer({0, 0, 0}, 180);
    ASSERT_TRUE(StepUntilSaw(w, false));
    w.Run(gap);
    w.PlacePlayer({0, 0, 0}, 0);
    w.PutStalkerAhead(5);
    ASSERT_TRUE(StepUntilSaw(w, true));
    w.Run(2.5f - gap + 0.1f);
    ASSERT_TRUE(w.eye->saw);
    EXPECT_EQ(w.loop->isPlaying(), gap > 2) << "the pending stop ends the new loop";
  }
}

// The killing strike destroys the stalker; the gaze then has nobody to look for.
TEST(PlayerEye, WithTheStalkerDestroyedItSaysSoOnceAndLooksForNobody) {
  StalkerWorld w;
  w.Frame();
  w.PutStalkerAhead(5);
  ASSERT_TRUE(StepUntilSaw(w, true));
  ASSERT_TRUE(w.loop->isPlaying());
  LogCapture log;
  w.world.Destroy(w.stalker);
  w.Run(1);
  // The sighting ends with her: its sounds stop as when he looks away.
  EXPECT_FALSE(w.eye->saw);
  EXPECT_FALSE(w.soundSee->activeSelf());
  EXPECT_FALSE(w.loop->loop);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  EXPECT_EQ(log.Count(LogLevel::Info), 2u) << "the gaze and health, once each";
  EXPECT_TRUE(log.Contains(LogLevel::Info, "the gaze looks for nobody"));
  const float h = w.health->currentHealth;
  w.Run(1.1f);
  EXPECT_GE(w.health->currentHealth, h) << "no more drain";
  EXPECT_FALSE(w.loop->isPlaying()) << "the fade's stop came 2 s after";
}

// The player's death ends a sighting as looking away does: no drain past it, the sounds
// off, the loop faded and stopped, the stalker home; and she is seen no more.
TEST(PlayerEye, AtTheDeathTheSightingEndsAndTheDrainWithIt) {
  StalkerWorld w(4);
  w.Frame();
  w.PutStalkerAhead(5);
  ASSERT_TRUE(StepUntilSaw(w, true));
  w.Run(0.2f);
  ASSERT_TRUE(w.loop->isPlaying());
  w.health->currentHealth = 0.5f;
  ASSERT_TRUE(w.RunUntil(0.2f, [&] { return w.health->Died; }));
  // His body is physics' now; held where it fell, his dead eyes stay on her.
  w.body->SetKinematic(true);
  w.PlacePlayer({0, 0, 0});
  const float atDeath = w.health->currentHealth;
  EXPECT_TRUE(StepUntilSaw(w, false, kFrame, 0.2f));
  EXPECT_FALSE(w.ilvane->seeIlvane);
  EXPECT_FALSE(w.soundSee->activeSelf());
  EXPECT_FALSE(w.loop->loop);
  EXPECT_EQ(w.stalker->transform().position(), w.home);
  w.PutStalkerAhead(5);  // back in his dead eyes
  w.Run(2.2f);
  EXPECT_FALSE(w.eye->saw);
  EXPECT_FALSE(w.ilvane->seeIlvane);
  EXPECT_GE(w.health->currentHealth, atDeath - 7.5f) << "at most the check of the death's frame";
  EXPECT_FALSE(w.loop->isPlaying()) << "the fade's stop came 2 s after";
}

// With no object named "GameController" a sighting's check stops at the drain with an
// error naming the gaze; the rest of the frame goes on, and each check tries again.
TEST(PlayerEye, ASightingWithNoGameControllerLogsAndRetriesEachCheck) {
  StalkerWorld w;
  w.Frame();
  w.PutStalkerAhead(5);
  ASSERT_TRUE(StepUntilSaw(w, true));
  w.health->currentHealth = 1000;
  w.controllerObject->SetName("Elsewhere");
  LogCapture log;
  const double before = w.world.time().time;
  w.Run(0.5f);
  EXPECT_GE(log.Count(LogLevel::Error), 5u) << "one error per check";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"GameController\"' of PlayerEye"));
  EXPECT_EQ(w.health->currentHealth, 1000) << "no drain without the controller";
  EXPECT_NEAR(w.world.time().time - before, 0.5, 0.02);
  EXPECT_TRUE(w.eye->saw);
  w.controllerObject->SetName("GameController");
  w.Run(0.2f);
  EXPECT_LT(w.health->currentHealth, 1000) << "found again at the next check";
}

}  // namespace
