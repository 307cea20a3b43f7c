// Agent speeds and "Walk" clip speeds by difficulty, and when the per-frame steps set
// them at all.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PreferenceStore.h"
#include "tests/game/enemies/HunterWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

struct Gait {
  float agent, clip;
};

// The chase tables, row per difficulty level 1..4.
constexpr Gait kVornaChase[4] = {{2.45f, 1.0f}, {3.85f, 1.35f}, {4.35f, 2.25f}, {5.0f, 4.05f}};
constexpr Gait kMomChase[4] = {{2.5f, 1.05f}, {3.25f, 1.25f}, {4.0f, 1.55f}, {4.5f, 2.05f}};

// One world per hunter; the level changes mid-chase, so each row also shows that the
// level is read anew at each use.
TEST(HunterGait, ChaseSpeedsFollowTheDifficultyLevelAtEachUse) {
  for (bool mother : {true, false}) {
    SCOPED_TRACE(mother ? "mother" : "old woman");
    HunterWorld w(1);
    MomRig mom;
    VornaRig vorna;
    if (mother)
      mom = w.AddMom({-10, 0, 0});
    else
      vorna = w.AddVorna({-10, 0, 0});
    NavMeshAgent* agent = mother ? mom.agent : vorna.agent;
    Animation* anim = mother ? mom.anim : vorna.anim;
    w.Frame();
    w.PlacePlayer({10, 0, 0});
    if (mother)
      mom.ai->seeplayer = true;
    else
      vorna.ai->seeplayer4 = true;
    ASSERT_TRUE(w.RunUntil(1, [&] { return Speed(agent) > 0.5f; }));
    for (int level = 1; level <= 4; ++level) {
      w.world.prefs().SetInt("Difficulty", level);
      w.Frame();
      const Gait& g = (mother ? kMomChase : kVornaChase)[level - 1];
      EXPECT_FLOAT_EQ(agent->speed, g.agent) << "level " << level;
      EXPECT_FLOAT_EQ(anim->GetSpeed("Walk"), g.clip) << "level " << level;
      EXPECT_TRUE(anim->IsPlaying("Walk"));
    }
    if (mother) {
      EXPECT_TRUE(mom.ai->MomHunting->activeSelf());
      EXPECT_FALSE(mom.ai->MomWalk->activeSelf());
    } else {
      EXPECT_TRUE(vorna.ai->Arrow->activeSelf());
      EXPECT_TRUE(vorna.look->enabled());
    }
  }
}

TEST(HunterGait, PatrolSpeedsDoNotDependOnTheLevel) {
  for (int level : {1, 4}) {
    HunterWorld w(level);
    Transform* far = w.AddWaypoint({10, 0, 8});
    MomRig mom = w.AddMom({-10, 0, 0}, {far});
    VornaRig vorna = w.AddVorna({-10, 0, 4}, {far});
    ASSERT_TRUE(w.RunUntil(2, [&] { return Speed(mom.agent) > 0.5f && Speed(vorna.agent) > 0.5f; }));
    w.Frame();
    EXPECT_FLOAT_EQ(mom.agent->speed, 2.0f);
    EXPECT_FLOAT_EQ(vorna.agent->speed, 1.8f);
    EXPECT_FLOAT_EQ(mom.anim->GetSpeed("Walk"), 0.85f);
    EXPECT_FLOAT_EQ(vorna.anim->GetSpeed("Walk"), 0.85f);
    EXPECT_TRUE(mom.ai->MomWalk->activeSelf());
    EXPECT_FALSE(mom.ai->MomHunting->activeSelf());
    EXPECT_FALSE(vorna.ai->Arrow->activeSelf());
  }
}

// At exactly 2.5 m from the player neither clip starts and no speed is set; a
// millimetre farther, both are.
TEST(HunterGait, NothingIsSetAtExactlyTwoAndAHalfMetres) {
  for (bool mother : {true, false}) {
    SCOPED_TRACE(mother ? "mother" : "old woman");
    HunterWorld w(2);
    MomRig mom;
    VornaRig vorna;
    if (mother)
      mom = w.AddMom({-8, 0, 0});
    else
      vorna = w.AddVorna({-8, 0, 0});
    NavMeshAgent* agent = mother ? mom.agent : vorna.agent;
    Animation* anim = mother ? mom.anim : vorna.anim;
    Transform& self = (mother ? mom.object : vorna.object)->transform();
    w.Frame();
    w.PlacePlayer({8, 0, 0});
    if (mother)
      mom.ai->seeplayer = true;
    else
      vorna.ai->seeplayer4 = true;
    ASSERT_TRUE(w.RunUntil(2, [&] { return Speed(agent) > 1; }));

    agent->speed = 1.0f;
    anim->Stop();
    w.PlacePlayerAtExactDistance(self.position(), 2.5f);
    w.Frame();
    EXPECT_FLOAT_EQ(agent->speed, 1.0f);
    EXPECT_FALSE(anim->IsPlaying("Walk"));
    EXPECT_FALSE(anim->IsPlaying("idle"));

    w.PlacePlayerAtExactDistance(self.position(), 2.5f + 1.0f / 1024);
    w.Frame();
    EXPECT_FLOAT_EQ(agent->speed, (mother ? kMomChase : kVornaChase)[1].agent);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
  }
}

// Motion of exactly 0.1 m/s starts no clip and sets no speed; just under, she counts as
// standing (idle, speed untouched); just over, as walking (patrol speed set).
TEST(HunterGait, MotionAroundATenthOfAMetrePerSecondDecidesWalkingOrStanding) {
  struct Case {
    float speed;
    bool walking, idling;
  };
  for (Case c : {Case{0.1f, false, false}, Case{0.09f, false, true}, Case{0.11f, true, false}}) {
    SCOPED_TRACE(c.speed);
    HunterWorld w;
    Transform* far = w.AddWaypoint({10, 0, 0});
    VornaRig vorna = w.AddVorna({-10, 0, 0}, {far});
    // She sets off at a crawl; once she moves faster than 0.1 m/s the frame step puts
    // her at patrol speed.
    for (int i = 0; i < 30; ++i) {
      vorna.agent->speed = c.speed;
      w.Frame();
    }
    vorna.agent->speed = c.speed;
    if (!c.walking) {
      ASSERT_EQ(vorna.agent->velocity().Length(), c.speed) << "she crawls at exactly her speed";
    }
    vorna.anim->Stop();
    w.Frame();
    EXPECT_EQ(vorna.agent->speed, c.walking ? 1.8f : c.speed);
    EXPECT_EQ(vorna.anim->IsPlaying("Walk"), c.walking);
    EXPECT_EQ(vorna.anim->IsPlaying("idle"), c.idling);
  }
}

TEST(HunterGait, MotherFacesTheCameraWhileChasingAndResetsHerHeadOtherwise) {
  HunterWorld w;
  MomRig mom = w.AddMom({0, 0, 0});
  w.PlacePlayer({6, 0, 6});
  w.Frame();
  Quat initial = mom.head->rotation();
  mom.ai->seeplayer = true;
  w.Frame();
  Vec3 toCamera = (w.camera->position() - mom.head->position()).Normalized();
  EXPECT_GT(Dot(mom.head->forward(), toCamera), 0.99f);
  mom.ai->seeplayer = false;
  w.Frame();
  EXPECT_LT(Angle(mom.head->rotation(), initial), 0.01f);
}

// Unlike the mother, the old woman keeps her head where the chase left it.
TEST(HunterGait, OldWomanFacesTheCameraWhileChasingAndNeverResetsHerHead) {
  HunterWorld w;
  VornaRig vorna = w.AddVorna({0, 0, 0});
  vorna.agent->speed = 0;
  w.PlacePlayer({6, 0, 6});
  w.Frame();
  Quat initial = vorna.head->rotation();
  vorna.ai->seeplayer4 = true;
  w.Frame();
  Vec3 toCamera = (w.camera->position() - vorna.head->position()).Normalized();
  EXPECT_GT(Dot(vorna.head->forward(), toCamera), 0.99f);
  EXPECT_TRUE(vorna.look->enabled());
  Quat chased = vorna.head->rotation();
  vorna.ai->seeplayer4 = false;
  w.PlacePlayer({-6, 0, 6});
  w.Run(0.5f);
  EXPECT_FALSE(vorna.look->enabled());
  EXPECT_LT(Angle(vorna.head->rotation(), chased), 0.01f);
  EXPECT_GT(Angle(vorna.head->rotation(), initial), 10.0f);
}

}  // namespace
