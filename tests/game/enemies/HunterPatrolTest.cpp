// Creation, patrol, approach glance, proximity and hearing of both hunters.
#include <gtest/gtest.h>

#include <utility>

#include "engine/platform/PreferenceStore.h"
#include "tests/game/enemies/HunterWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

TEST(HunterCreation, MotherIdlesOneWaitBeforeHerFirstWalk) {
  HunterWorld w;
  Transform* far = w.AddWaypoint({8, 0, 0});
  MomRig mom = w.AddMom({0, 0, 0}, {far});
  mom.ai->yenidenYolSecmeBeklemeMin = 1.0f;
  mom.ai->yenidenYolSecmeBeklemeMax = 1.0f;
  w.Frame();
  EXPECT_FALSE(mom.agent->hasPath());
  EXPECT_TRUE(mom.ai->IdleTime);
  EXPECT_TRUE(mom.anim->IsPlaying("idle"));
  w.Run(0.9f);
  EXPECT_FALSE(mom.agent->hasPath()) << "still in her first idle wait";
  EXPECT_LT(Speed(mom.agent), 0.01f);
  w.Run(0.2f);
  ASSERT_TRUE(mom.agent->hasPath());
  EXPECT_LT(Flat(mom.agent->destination(), far->position()), 0.2f);
  EXPECT_TRUE(w.RunUntil(1, [&] { return Speed(mom.agent) > 1.5f; }));
}

TEST(HunterCreation, OldWomanWalksAtOnce) {
  HunterWorld w;
  Transform* far = w.AddWaypoint({8, 0, 0});
  VornaRig vorna = w.AddVorna({0, 0, 0}, {far});
  vorna.ai->yenidenYolSecmeBeklemeMin = 5;
  vorna.ai->yenidenYolSecmeBeklemeMax = 5;
  w.Frame();
  ASSERT_TRUE(vorna.agent->hasPath());
  EXPECT_LT(Flat(vorna.agent->destination(), far->position()), 0.2f);
  EXPECT_FALSE(vorna.ai->IdleTime);
  EXPECT_TRUE(w.RunUntil(0.5f, [&] { return vorna.anim->IsPlaying("Walk"); }));
  EXPECT_NEAR(vorna.agent->speed, 1.8f, 1e-6f);
}

// The mother's attack clip speed comes from the level once, on creation; a level
// outside 1..4 plays as level 1, whatever the scene had set.
TEST(HunterCreation, MotherTakesHerAttackSpeedFromTheLevelOnCreation) {
  const std::pair<int, float> rows[] = {{1, 1.0f}, {2, 1.25f}, {3, 1.75f}, {4, 2.0f}, {0, 1.0f}, {7, 1.0f}};
  for (auto [level, speed] : rows) {
    HunterWorld w(level);
    MomRig mom = w.AddMom({0, 0, 0});
    mom.ai->AnimSpeed = 9;
    w.Frame();
    EXPECT_EQ(mom.ai->AnimSpeed, speed) << "level " << level;
    w.world.prefs().SetInt("Difficulty", level % 4 + 1);
    w.Frame();
    EXPECT_EQ(mom.ai->AnimSpeed, speed) << "read on creation only, level " << level;
  }
}

// The mother's attack check sets her wait bounds to 2 and 5 at every patrol step with
// the player out of reach, whatever the scene set.
TEST(HunterPatrol, ArrivalIdlesForARandomWaitWithinTheBoundsThenWalksOn) {
  HunterWorld w;
  Transform* a = w.AddWaypoint({4, 0, 0});
  MomRig mom = w.AddMom({0, 0, 0}, {a});
  mom.ai->yenidenYolSecmeBeklemeMin = 0.5f;
  mom.ai->yenidenYolSecmeBeklemeMax = 1.5f;
  // First wait (from creation), then the walk to the only waypoint.
  ASSERT_TRUE(w.RunUntil(3, [&] { return Speed(mom.agent) > 1; }));
  EXPECT_EQ(mom.ai->yenidenYolSecmeBeklemeMin, 2);
  EXPECT_EQ(mom.ai->yenidenYolSecmeBeklemeMax, 5);
  mom.ai->IdleTime = false;
  ASSERT_TRUE(w.RunUntil(6, [&] { return mom.ai->IdleTime; })) << "arrival raises IdleTime";
  EXPECT_TRUE(mom.anim->IsPlaying("idle") || mom.anim->GetWeight("idle") > 0);
  double arrived = w.world.time().time;
  // After the wait she sets the same waypoint again; with one waypoint she idles there
  // again, so the next arrival comes one wait later.
  mom.ai->IdleTime = false;
  ASSERT_TRUE(w.RunUntil(6, [&] { return mom.ai->IdleTime; }));
  double waited = w.world.time().time - arrived;
  EXPECT_GE(waited, 2 - 1e-3);
  EXPECT_LE(waited, 5 + 2 * kFrame);
}

TEST(HunterPatrol, OldWomanStandingAtAWaypointStaysThereAfterHerWait) {
  HunterWorld w;
  Transform* near = w.AddWaypoint({0, 0, 0});
  Transform* far = w.AddWaypoint({8, 0, 0});
  VornaRig vorna = w.AddVorna({0, 0, 0}, {near, far});
  w.Frame();
  // Whatever she drew on creation, put her at rest on the near waypoint.
  vorna.agent->SetDestination(near->position());
  w.Run(2);
  ASSERT_LT(Speed(vorna.agent), 0.1f);
  // Waits of 0: every patrol step idles and draws; none of the draws is walked to.
  w.Run(3);
  EXPECT_LT(Flat(vorna.object->transform().position(), near->position()), 0.6f);
  EXPECT_LT(Speed(vorna.agent), 0.1f);
  EXPECT_TRUE(vorna.ai->IdleTime);
}

// A hunter switched off (the mother at the player's death, the old woman at her killing
// strike) is out of the hunt: her patrol sequence outlives her frame step but no longer
// walks her on or raises her chase by nearness.
TEST(HunterPatrol, SwitchedOffSheNeitherWalksOnNorChasesByNearness) {
  struct Case {
    const char* what;
    bool mother;
    float playerAt;  // metres along +x from her
  };
  const Case cases[] = {{"the mother, the player far", true, -12},
                        {"the mother, the player within 3.5 m", true, 3},
                        {"the old woman, the player within 4.5 m", false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HunterWorld w;
    Transform* far = w.AddWaypoint({0, 0, 8});
    MomRig mom;
    VornaRig vorna;
    if (c.mother)
      mom = w.AddMom({0, 0, 0}, {far});
    else
      vorna = w.AddVorna({0, 0, 0});
    Behaviour& hunter = c.mother ? static_cast<Behaviour&>(*mom.ai) : *vorna.ai;
    const bool& flag = c.mother ? mom.ai->seeplayer : vorna.ai->seeplayer4;
    GameObject& body = c.mother ? *mom.object : *vorna.object;
    w.Frame();
    hunter.SetEnabled(false);
    w.PlacePlayer({c.playerAt, 0, 0});
    w.Run(3);
    EXPECT_FALSE(flag);
    EXPECT_LT(Flat(body.transform().position(), {0, 0, 0}), 0.3f) << "she stays where the end found her";
  }
}

TEST(HunterPatrol, SingleWaypointIsChosenEveryTime) {
  HunterWorld w;
  Transform* only = w.AddWaypoint({3, 0, 3});
  MomRig mom = w.AddMom({0, 0, 0}, {only});
  w.Frame();
  for (int i = 0; i < 5; ++i) {
    mom.ai->NewNav();
    EXPECT_LT(Flat(mom.agent->destination(), only->position()), 0.2f);
  }
}

// The patrolling mother holds her head at its pose on the body, so it turns with her;
// the old woman leaves hers as it is. Each walks a right angle away from where she faces.
TEST(HunterPatrol, HeadTurnsWithTheBodyAsSheWalks) {
  const Quat nod = Quat::FromEuler(20, 0, 0);
  const Quat tilt = Quat::FromEuler(0, 0, 15);
  struct Rig {
    GameObject* object;
    NavMeshAgent* agent;
    Transform* head;
  };
  HunterWorld w;
  MomRig mom = w.AddMom({0, 0, 0}, {w.AddWaypoint({6, 0, 0})});
  VornaRig vorna = w.AddVorna({0, 0, 6}, {w.AddWaypoint({6, 0, 6})});
  const std::pair<Rig, Quat> rows[] = {{{mom.object, mom.agent, mom.head}, nod},
                                       {{vorna.object, vorna.agent, vorna.head}, nod * tilt}};
  mom.head->SetLocalRotation(nod);
  vorna.head->SetLocalRotation(nod);
  w.Frame();
  // A pose given after creation: the mother puts hers back, the old woman keeps it.
  mom.head->SetLocalRotation(tilt);
  vorna.head->SetLocalRotation(nod * tilt);
  const Quat facing0 = mom.object->transform().rotation();
  ASSERT_TRUE(w.RunUntil(4, [&] {
    return Angle(mom.object->transform().rotation(), facing0) > 80 &&
           Angle(vorna.object->transform().rotation(), facing0) > 80;
  })) << "both turn towards their waypoints";
  for (const auto& [rig, local] : rows) {
    SCOPED_TRACE(rig.object->name());
    EXPECT_LT(Angle(rig.head->localRotation(), local), 0.5f);
    EXPECT_LT(Angle(rig.head->rotation(), rig.object->transform().rotation() * local), 0.5f);
  }
}

TEST(HunterPatrol, NeverIdlesWhileChasing) {
  HunterWorld w;
  MomRig mom = w.AddMom({0, 0, 0});
  VornaRig vorna = w.AddVorna({0, 0, 6});
  w.Frame();
  mom.ai->seeplayer = true;
  vorna.ai->seeplayer4 = true;
  mom.ai->IdleTime = vorna.ai->IdleTime = false;
  w.PlacePlayer({-6, 0, 3});  // beyond both proximity distances, reachable
  for (int i = 0; i < 120; ++i) {
    w.Frame();
    ASSERT_FALSE(mom.ai->IdleTime);
    ASSERT_FALSE(vorna.ai->IdleTime);
  }
}

// The approach glance: right after a wait, a player within yaklasmaMesafesi gets one
// look, the wait bounds drop to 0 and the patrol restarts 0.3 s later. The mother's
// attack check, later in the same step, puts them back to 2 and 5 while he is out of
// her reach.
TEST(HunterPatrol, ApproachGlanceZeroesTheWaitsAndRestartsThePatrolLater) {
  HunterWorld w;
  MomRig mom = w.AddMom({0, 0, 0});
  mom.ai->yenidenYolSecmeBeklemeMin = 0.5f;
  mom.ai->yenidenYolSecmeBeklemeMax = 0.5f;
  mom.ai->yaklasmaMesafesi = 20;
  w.PlacePlayer({10, 0, 0});
  w.Frame();
  ASSERT_TRUE(mom.ai->IdleTime);
  ASSERT_TRUE(w.RunUntil(1, [&] { return !mom.ai->IdleTime; }));
  double glance = w.world.time().time;
  EXPECT_EQ(mom.ai->yenidenYolSecmeBeklemeMin, 2);
  EXPECT_EQ(mom.ai->yenidenYolSecmeBeklemeMax, 5);
  Vec3 toCamera = (w.camera->position() - mom.head->position()).Normalized();
  EXPECT_GT(Dot(mom.head->forward(), toCamera), 0.999f) << "the head turned to the camera";
  EXPECT_EQ(w.world.RunningSequenceCount(), 0u) << "the patrol stopped itself";
  ASSERT_TRUE(w.RunUntil(1, [&] { return mom.ai->IdleTime; })) << "a fresh patrol idles again";
  EXPECT_NEAR(w.world.time().time - glance, 0.3, kFrame + 1e-4);
}

struct ProximityCase {
  bool mother;
  float distance;
  bool chases;
};

class HunterProximity : public ::testing::TestWithParam<ProximityCase> {};

TEST_P(HunterProximity, RaisesTheChaseFlagOnlyWithinItsDistance) {
  const ProximityCase& c = GetParam();
  HunterWorld w;
  Vec3 at{0, 0, 0};
  MomRig mom;
  VornaRig vorna;
  if (c.mother)
    mom = w.AddMom(at);
  else
    vorna = w.AddVorna(at);
  w.PlacePlayer({c.distance, 0, 0});
  w.Run(0.5f);
  EXPECT_EQ(c.mother ? mom.ai->seeplayer : vorna.ai->seeplayer4, c.chases);
}

INSTANTIATE_TEST_SUITE_P(Distances, HunterProximity,
                         ::testing::Values(ProximityCase{true, 3.4f, true}, ProximityCase{true, 3.6f, false},
                                           ProximityCase{false, 4.4f, true},
                                           ProximityCase{false, 4.6f, false}));

TEST(HunterPatrol, LostPlayerLowersTheFlagOnlyBeyondFifteenMetres) {
  HunterWorld w;
  MomRig mom = w.AddMom({0, 0, 0});
  w.Frame();
  mom.ai->seeplayer = true;
  Vec3 at = mom.object->transform().position();
  w.PlacePlayerAtExactDistance(at, 15);
  mom.ai->LostPlayer();
  EXPECT_TRUE(mom.ai->seeplayer) << "exactly 15 m is not beyond";
  w.PlacePlayerAtExactDistance(at, 15.0f + 1.0f / 64);
  mom.ai->LostPlayer();
  EXPECT_FALSE(mom.ai->seeplayer);
}

// Hearing: the noise source raises Heared, moves Object1 and sets the destination.
void HearNoise(VornaRig& vorna, Vec3 at) {
  vorna.ai->Heared = true;
  vorna.noise->SetPosition(at);
  vorna.agent->SetDestination(at);
}

TEST(HunterHearing, WalksToTheNoiseAtChaseSpeedWithTheArrowShown) {
  HunterWorld w(3);
  Transform* elsewhere = w.AddWaypoint({-8, 0, 8});
  VornaRig vorna = w.AddVorna({0, 0, 0}, {elsewhere});
  w.Frame();
  HearNoise(vorna, {8, 0, 0});
  vorna.ai->NewNav();  // a patrol destination is replaced on the next frame
  ASSERT_TRUE(w.RunUntil(1, [&] { return Speed(vorna.agent) > 0.5f; }));
  EXPECT_LT(Flat(vorna.agent->destination(), {8, 0, 0}), 0.2f);
  EXPECT_TRUE(vorna.ai->Arrow->activeSelf());
  EXPECT_NEAR(vorna.agent->speed, 4.35f, 1e-6f);
  EXPECT_NEAR(vorna.anim->GetSpeed("Walk"), 2.25f, 1e-6f);
  EXPECT_FALSE(vorna.look->enabled()) << "Look follows the chase flag only";
}

// Heared drops at an arrival only while she still moves faster than 1 m/s; how fast she
// comes in depends on how early the agent counts as arrived.
struct HearingCase {
  float stoppingDistance;
  bool forgets;
};

class HunterHearingArrival : public ::testing::TestWithParam<HearingCase> {};

TEST_P(HunterHearingArrival, ForgetsTheNoiseOnlyWhenArrivingFast) {
  HunterWorld w(4);
  VornaRig vorna = w.AddVorna({0, 0, 0});
  vorna.agent->stoppingDistance = GetParam().stoppingDistance;
  w.Frame();
  HearNoise(vorna, {7, 0, 0});
  float fastest = 0, atArrival = -1;
  for (int i = 0; i < 360 && atArrival < 0; ++i) {
    w.Frame();
    fastest = std::max(fastest, Speed(vorna.agent));
    if (vorna.agent->remainingDistance() <= vorna.agent->stoppingDistance && fastest > 1)
      atArrival = Speed(vorna.agent);
  }
  ASSERT_GE(atArrival, 0) << "she never reached the noise";
  w.Run(1);
  EXPECT_EQ(vorna.ai->Heared, !GetParam().forgets) << "speed at arrival " << atArrival;
  if (!GetParam().forgets) {
    EXPECT_TRUE(vorna.ai->Arrow->activeSelf());
    EXPECT_LT(Flat(vorna.object->transform().position(), {7, 0, 0}), 1.5f) << "she stays at the noise";
  }
}

INSTANTIATE_TEST_SUITE_P(Arrivals, HunterHearingArrival,
                         ::testing::Values(HearingCase{1.5f, true}, HearingCase{0.05f, false}));

// An unset reference stops the frame step where it is used, and the next frame tries
// again: the chasing mother still heads for the player and shows her hunting indicator.
TEST(HunterFailure, MissingCameraStopsEachFrameAtTheHeadTurn) {
  HunterWorld w;
  MomRig mom = w.AddMom({0, 0, 0});
  w.Frame();
  mom.ai->cameraTransform = nullptr;
  mom.ai->seeplayer = true;
  w.PlacePlayer({8, 0, 0});
  LogCapture log;
  w.Run(0.1f);
  EXPECT_GE(log.Count(LogLevel::Error), 5u) << "one error a frame";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cameraTransform"));
  EXPECT_LT(Flat(mom.agent->destination(), {8, 0, 0}), 0.3f);
  EXPECT_TRUE(mom.ai->MomHunting->activeSelf());
}

// A patrol step that meets an unset waypoint ends the patrol for good; the frame steps
// go on.
TEST(HunterFailure, UnsetWaypointEndsThePatrol) {
  HunterWorld w;
  MomRig mom = w.AddMom({0, 0, 0});
  mom.ai->hedefNoktalari.assign(1, Ref<Transform>());
  LogCapture log;
  w.Run(0.2f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(w.world.RunningSequenceCount(), 0u);
  mom.ai->seeplayer = true;
  w.PlacePlayer({8, 0, 0});
  w.Run(0.5f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the patrol did not start again";
  EXPECT_LT(Flat(mom.agent->destination(), {8, 0, 0}), 0.3f);
}

}  // namespace
