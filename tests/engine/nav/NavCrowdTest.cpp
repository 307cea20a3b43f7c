// How agents stop, meet each other and follow the mesh's surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "NavTestSupport.h"
#include "engine/physics/BoxCollider.h"

namespace ash::test {
namespace {

TEST(NavMeshAgent, BrakesToRestAtItsStoppingDistance) {
  struct Case {
    float speed, acceleration, stoppingDistance;
  } cases[] = {
      {3.5f, 8, 1.0f},                                                            // the defaults, a 1 m stop
      {2.45f, 10, 0.6f}, {3.85f, 10, 0.6f}, {4.35f, 10, 0.6f}, {5.0f, 10, 0.6f},  // chase speeds
      {2.5f, 10, 0.6f},  {3.25f, 10, 0.6f}, {4.0f, 10, 0.6f},  {4.5f, 10, 0.6f},
      {2.0f, 10, 0.0f},  // no stopping distance: on the goal
  };
  for (const Case& c : cases) {
    NavScene s;
    s.Floor(30);
    s.Bake();
    NavMeshAgent* a = s.Agent("Hunter", {-10, 0, 0}, c.speed);
    a->acceleration = c.acceleration;
    a->stoppingDistance = c.stoppingDistance;
    const Vec3 goal{8, 0, 0};
    float closest = 1e9f;
    for (int f = 0; f < 60 * 10; ++f) {
      ASSERT_TRUE(a->SetDestination(goal));  // as a chase does, every frame
      s.Frames(1);
      closest = std::min(closest, Distance(a->transform().position(), goal));
    }
    const float rest = Distance(a->transform().position(), goal);
    EXPECT_NEAR(rest, c.stoppingDistance, 0.08f) << "speed " << c.speed;
    EXPECT_GT(closest, c.stoppingDistance - 0.08f) << "speed " << c.speed << ": ran past the stopping point";
    EXPECT_LT(a->velocity().Length(), 0.05f);
    EXPECT_TRUE(a->hasArrived());
  }
}

// Two agents sent through each other; each must arrive within path/speed + 2 s.
void ExpectBothPass(NavScene& s, Vec3 from, Vec3 to, const char* where) {
  const float speed = 2.0f;
  NavMeshAgent* a = s.Agent("A", from, speed);
  NavMeshAgent* b = s.Agent("B", to, speed);
  for (NavMeshAgent* x : {a, b}) {
    x->radius = 0.35f;
    x->acceleration = 10;
    x->stoppingDistance = 0.6f;
  }
  const float path = s.nav().PathLength(from, to);
  ASSERT_GT(path, 0) << where;
  ASSERT_TRUE(a->SetDestination(to));
  ASSERT_TRUE(b->SetDestination(from));
  const float budget = path / speed + 2.0f;
  float t = 0;
  bool aArrived = false, bArrived = false;
  for (; t < budget + 5 && !(aArrived && bArrived); t += kNavDt) {
    s.Frames(1);
    if (!aArrived && a->hasArrived()) {
      aArrived = true;
      EXPECT_LE(t, budget) << where << ": A late";
    }
    if (!bArrived && b->hasArrived()) {
      bArrived = true;
      EXPECT_LE(t, budget) << where << ": B late";
    }
  }
  EXPECT_TRUE(aArrived && bArrived) << where << ": A " << a->remainingDistance() << " m and B "
                                    << b->remainingDistance() << " m short";
  EXPECT_LT(Distance(a->transform().position(), to), 0.6f + 0.15f) << where;
  EXPECT_LT(Distance(b->transform().position(), from), 0.6f + 0.15f) << where;
}

TEST(NavMeshAgent, TwoAgentsMeetingHeadOnPassInARoom) {
  NavScene s;
  s.Floor(12);
  s.Bake();
  ExpectBothPass(s, {-4, 0, 0}, {4, 0, 0}, "room");
}

TEST(NavMeshAgent, TwoAgentsMeetingHeadOnTakeTurnsInA1mDoorway) {
  NavScene s;
  s.Floor(14);
  // A wall along x at z = 0 with a 1 m doorway at x = 0 (the house's agent radius).
  s.Box("WallL", {-3.75f, 1.25f, 0}, {6.5f, 2.5f, 0.2f});
  s.Box("WallR", {3.75f, 1.25f, 0}, {6.5f, 2.5f, 0.2f});
  NavBakeSettings settings;
  settings.agentRadius = 0.35f;
  settings.agentHeight = 1.7f;
  Result<> baked = s.nav().Bake(settings);
  ASSERT_TRUE(baked) << baked.error();
  ExpectBothPass(s, {0, 0, -4}, {0, 0, 4}, "doorway");
}

TEST(NavMeshAgent, PushedOffItsArrivalPointWalksBackToIt) {
  NavScene s;
  s.Floor(12);
  s.Bake();
  NavMeshAgent* stander = s.Agent("Stander", {0, 0, 0}, 2.0f);
  stander->stoppingDistance = 0.2f;
  ASSERT_TRUE(stander->SetDestination({0, 0, 0}));
  s.Frames(10);
  ASSERT_TRUE(stander->hasArrived());
  // An agent that keeps its line whatever it meets walks straight through and shoves
  // it away...
  NavMeshAgent* pusher = s.Agent("Pusher", {-4, 0, 0.05f}, 2.0f);
  pusher->avoidOthers = false;
  ASSERT_TRUE(pusher->SetDestination({4, 0, 0.05f}));
  float pushed = 0;
  for (int f = 0; f < 60 * 5; ++f) {
    s.Frames(1);
    pushed = std::max(pushed, Distance(stander->transform().position(), {0, 0, 0}));
  }
  EXPECT_GT(pushed, 0.4f);
  // ...and leaves again.
  ASSERT_TRUE(pusher->SetDestination({4, 0, 4}));
  s.Frames(60 * 3);
  EXPECT_TRUE(pusher->hasArrived());
  EXPECT_LT(Distance(stander->transform().position(), {0, 0, 0}), 0.2f + 0.1f);
  EXPECT_TRUE(stander->hasArrived());
}

TEST(NavMeshAgent, FollowsTheSurfaceOfStairsStepByStep) {
  NavScene s;
  // A corridor at y = 0, a flight of six 0.25 m steps 0.35 m deep up to a landing.
  s.Box("Corridor", {0, -0.25f, -4}, {3, 0.5f, 8});
  const float rise = 0.25f, run = 0.35f;
  for (int i = 1; i <= 6; ++i) s.Box("Step", {0, rise * i / 2, run * (i - 0.5f)}, {3, rise * i, run});
  s.Box("Landing", {0, 1.5f / 2, 2.1f + 1.5f}, {3, 1.5f, 3});
  NavBakeSettings settings;
  settings.stepHeight = 0.3f;
  settings.cellHeight = 0.05f;
  Result<> baked = s.nav().Bake(settings);
  ASSERT_TRUE(baked) << baked.error();
  NavMeshAgent* a = s.Agent("Hunter", {0, 0, -6}, 1.5f);
  ASSERT_TRUE(a->SetDestination({0, 1.5f, 4}));
  float worst = 0;
  for (int f = 0; f < 60 * 10 && !a->hasArrived(); ++f) {
    s.Frames(1);
    Vec3 p = a->transform().position();
    // The floor under the agent: the corridor, a step's tread or the landing.
    float floor = p.z < 0 ? 0 : p.z < 6 * run ? rise * (std::floor(p.z / run) + 1) : 1.5f;
    // Away from a riser, which the mesh's surface rounds off over one sample (0.15 m).
    const float inTread = std::fmod(p.z + 10 * run, run);
    if (p.z < -0.15f || p.z > 6 * run + 0.05f || (inTread > 0.05f && inTread < run - 0.15f))
      worst = std::max(worst, std::abs(p.y - floor));
  }
  EXPECT_TRUE(a->hasArrived());
  EXPECT_LT(worst, 0.16f);  // the bake's own lift and rounding: up to three voxels of 0.05 m
}

TEST(NavMeshAgent, AChaseSetEveryFrameSearchesRarely) {
  NavScene s;
  s.Rooms(30, 3);
  s.Bake();
  NavMeshAgent* hunter = s.Agent("Hunter", {-10, 0, -10}, 3.0f);
  hunter->stoppingDistance = 0.6f;
  // A player standing still: one search, however often the goal is set.
  const int64_t before = s.nav().PathSearchCount();
  for (int f = 0; f < 60; ++f) {
    ASSERT_TRUE(hunter->SetDestination({10, 0, 10}));
    ASSERT_TRUE(hunter->SetDestination({10, 0.5f, 10}));  // the same point once snapped
    s.Frames(1);
  }
  EXPECT_EQ(s.nav().PathSearchCount() - before, 1);
  // A player pacing about: at most one search per half second, and the hunter still
  // gets there by the shortest way.
  const int64_t pacing = s.nav().PathSearchCount();
  Vec3 player{10, 0, 10};
  int frames = 0;
  for (; frames < 60 * 30 && !hunter->hasArrived(); ++frames) {
    player.x = 10 + 2 * std::sin(frames / 30.0f);
    ASSERT_TRUE(hunter->SetDestination(player));
    s.Frames(1);
  }
  EXPECT_TRUE(hunter->hasArrived());
  EXPECT_LE(s.nav().PathSearchCount() - pacing, frames / 30 + 1);
  EXPECT_LT(frames / 60.0f, 1.3f * s.nav().PathLength({-10, 0, -10}, {10, 0, 10}) / 3.0f + 1);
}

TEST(NavMeshAgent, ManyNewGoalsInOneFrameAreSearchedOverTheNextFrames) {
  NavScene s;
  s.Rooms(30, 3);
  s.Bake();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 30; ++i) {
    agents.push_back(s.Agent("A" + std::to_string(i), {-12.0f + (i % 6) * 0.9f, 0, -12.0f + (i / 6) * 0.9f}));
    agents.back()->avoidOthers = false;
  }
  for (size_t i = 0; i < agents.size(); ++i)
    ASSERT_TRUE(agents[i]->SetDestination({8.0f + (i % 6) * 0.8f, 0, 8.0f + (i / 6) * 0.8f}));
  s.Frames(60 * 20);
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->hasArrived()) << a->gameObject().name();
}

// Two packed groups of 60 crossing through each other: each agent must see its nearest
// neighbours however many others stand around it, or they walk through one another.
TEST(NavMeshAgent, AgentsOfADenseCrowdCrossingKeepApart) {
  NavScene s;
  s.Floor(30);
  s.Bake();
  std::vector<NavMeshAgent*> agents;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 60; ++i) {
      const float x = (side ? 3.0f : -3.0f) + float(i % 6) * 0.7f * (side ? 1 : -1);
      const float z = -3.5f + float(i / 6) * 0.7f;
      NavMeshAgent* a = s.Agent("A" + std::to_string(agents.size()), {x, 0, z}, 2.0f);
      a->radius = 0.3f;
      agents.push_back(a);
    }
  for (NavMeshAgent* a : agents) {
    Vec3 p = a->transform().position();
    ASSERT_TRUE(a->SetDestination({-p.x, 0, p.z}));
  }
  int overlapping = 0;
  for (int f = 0; f < 60 * 6; ++f) {
    s.Frames(1);
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        if (Distance(agents[i]->transform().position(), agents[j]->transform().position()) < 0.3f)
          ++overlapping;
  }
  // A packed crossing brushes now and then (about 1,200 here); agents blind to their
  // neighbours pass through each other, over ten times as often.
  EXPECT_LT(overlapping, 3000) << "pairs of agents closer than one radius, summed over 6 s";
}

}  // namespace
}  // namespace ash::test
