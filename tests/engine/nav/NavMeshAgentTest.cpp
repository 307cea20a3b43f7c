#include <gtest/gtest.h>

#include <cmath>

#include "NavTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ash::test {
namespace {

// A 10 m floor with a 6 m wall across the middle: from -z to +z means going round it.
struct WallScene : NavScene {
  NavMeshAgent* agent;
  WallScene() {
    Floor(10);
    Box("Wall", {-1, 1.25f, 0}, {8, 2.5f, 0.3f});
    Bake();
    agent = Agent("Hunter", {-2, 0, -3}, 2.0f);
  }
};

TEST(NavMeshAgent, HasNoPathAndNoDistanceBeforeADestination) {
  WallScene s;
  EXPECT_TRUE(s.agent->isOnNavMesh());
  EXPECT_FALSE(s.agent->hasPath());
  EXPECT_EQ(s.agent->remainingDistance(), 0.0f);
  s.Frames(10);
  EXPECT_EQ(s.agent->remainingDistance(), 0.0f);
  EXPECT_NEAR(s.agent->velocity().Length(), 0.0f, 1e-4f);
}

TEST(NavMeshAgent, WalksAroundAWallAtItsSpeedAndArrives) {
  WallScene s;
  s.agent->stoppingDistance = 0.5f;
  const Vec3 target{-2, 0, 3};
  ASSERT_TRUE(s.agent->SetDestination(target));
  const float path = s.agent->remainingDistance();
  EXPECT_GT(path, 9.0f);  // round the wall's end at x = 3, not the 6 m straight line
  EXPECT_NEAR(path, s.nav().PathLength({-2, 0, -3}, target), 0.1f);
  float previous = path;
  float fastest = 0;
  int frames = 0;
  bool turnedToMotion = true;
  while (!s.agent->hasArrived() && frames < 600) {
    s.Frames(1);
    frames++;
    float now = s.agent->remainingDistance();
    EXPECT_LE(now, previous + 0.05f) << "frame " << frames;
    previous = now;
    Vec3 v = s.agent->velocity();
    fastest = std::max(fastest, v.Length());
    EXPECT_LE(v.Length(), 2.0f + 1e-3f);
    if (v.Length() > 1.5f) {
      // Facing where it goes (it turns at 120 deg/s, so allow the corners).
      Vec3 f = s.agent->transform().forward();
      turnedToMotion &= Dot(f, Vec3{v.x, 0, v.z}.Normalized()) > -0.2f;
    }
    EXPECT_GT(s.agent->transform().position().x, -5.0f);
  }
  ASSERT_TRUE(s.agent->hasArrived());
  EXPECT_NEAR(fastest, 2.0f, 0.05f);
  EXPECT_TRUE(turnedToMotion);
  EXPECT_LE(frames / 60.0f, 2 * path / 2.0f);
  EXPECT_LE(Distance(s.agent->transform().position(), target), 0.5f + 0.1f);
  EXPECT_LE(s.agent->remainingDistance(), s.agent->stoppingDistance);
  s.Frames(60);
  EXPECT_LT(s.agent->velocity().Length(), 0.1f);
  EXPECT_LE(s.agent->remainingDistance(), s.agent->stoppingDistance);
}

TEST(NavMeshAgent, ChasesATargetSetEveryFrameRoundAWall) {
  // A hunter sets the player's position as its destination every frame.
  NavScene s;
  s.Rooms(30, 3);
  s.Bake();
  NavMeshAgent* hunter = s.Agent("Hunter", {-10, 0, -10}, 4.0f);
  hunter->stoppingDistance = 0.6f;
  Vec3 player{10, 0, 10};
  int frames = 0;
  for (; frames < 60 * 30; ++frames) {
    player.x = 10 + 2 * std::sin(frames / 60.0f);  // pacing about in the far room
    ASSERT_TRUE(hunter->SetDestination(player));
    if (hunter->hasArrived()) break;
    s.Frames(1);
  }
  EXPECT_TRUE(hunter->hasArrived());
  EXPECT_LT(frames / 60.0f, 2 * s.nav().PathLength({-10, 0, -10}, {10, 0, 10}) / 4.0f);
  EXPECT_LT(Distance(hunter->transform().position(), player), 0.6f + 0.3f);
}

TEST(NavMeshAgent, VelocityPointsAlongThePath) {
  WallScene s;
  ASSERT_TRUE(s.agent->SetDestination({-2, 0, 3}));
  s.Frames(20);
  Vec3 v = s.agent->velocity();
  // First leg: toward the wall's free end at x = 3, z = 0.
  Vec3 toCorner = Vec3{3.3f, 0, 0} - s.agent->transform().position();
  EXPECT_GT(Dot(v.Normalized(), Vec3{toCorner.x, 0, toCorner.z}.Normalized()), 0.9f);
  EXPECT_NEAR(v.y, 0.0f, 0.1f);
}

TEST(NavMeshAgent, ZeroStoppingDistanceStillArrivesAndReportsZero) {
  WallScene s;
  ASSERT_TRUE(s.agent->SetDestination({-2, 0, -1}));
  s.Frames(240);
  EXPECT_TRUE(s.agent->hasArrived());
  EXPECT_EQ(s.agent->remainingDistance(), 0.0f);
  EXPECT_LT(Distance(s.agent->transform().position(), {-2, 0, -1}), 0.1f);
}

TEST(NavMeshAgent, DestinationsAreSnappedOntoReachableMesh) {
  NavScene s;
  s.Floor(10);
  s.Box("Island", {0, -0.25f, 20}, {4, 0.5f, 4});  // walkable but unconnected
  s.Bake();
  NavMeshAgent* a = s.Agent("Hunter", {0, 0, 0});
  struct Case {
    Vec3 target;
    Vec3 expected;
  } cases[] = {
      {{2, 3, 2}, {2, 0, 2}},      // above the floor
      {{2, -1, 2}, {2, 0, 2}},     // below it
      {{0, 0, 20}, {0, 0, 4.7f}},  // on the island: the edge of the reachable floor nearest to it
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(a->SetDestination(c.target));
    EXPECT_NEAR(a->destination().x, c.expected.x, 0.4f);
    EXPECT_NEAR(a->destination().y, c.expected.y, 0.2f);
    EXPECT_NEAR(a->destination().z, c.expected.z, 0.4f);
  }
  s.Frames(300);
  EXPECT_TRUE(a->hasArrived());
  EXPECT_LT(a->transform().position().z, 5.0f);
}

TEST(NavMeshBake, UsesMeshesAndRoundShapesAndSkipsBodiesAndTriggers) {
  NavScene s;
  GameObject* ground = s.world->CreateObject("Ground");
  // Wound clockwise seen from above: a floor counts whichever way it faces.
  ground->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                {0, 2, 1, 0, 3, 2});
  GameObject* pillar = s.world->CreateObject("Pillar");
  pillar->transform().SetPosition({0, 1, 0});
  pillar->AddComponent<SphereCollider>()->radius = 1.5f;
  GameObject* crate = s.Box("Crate", {3, 0.5f, 3}, {2, 1, 2});
  crate->AddComponent<Rigidbody>();
  s.Box("Volume", {-3, 0.5f, -3}, {2, 1, 2})->GetComponent<Collider>()->isTrigger = true;
  s.Bake();
  Vec3 on;
  EXPECT_TRUE(s.nav().SamplePosition({4, 0, -4}, 0.1f, &on));
  EXPECT_FALSE(
      s.nav().SamplePosition({1.2f, 0, 0}, 0.2f, &on));       // beside the sphere, inside the agent's radius
  EXPECT_TRUE(s.nav().SamplePosition({3, 0, 3}, 0.1f, &on));  // a body is no obstacle
  EXPECT_TRUE(s.nav().SamplePosition({-3, 0, -3}, 0.1f, &on));  // nor is a trigger
  EXPECT_GT(s.nav().PathLength({-4, 0, 0}, {4, 0, 0}), 8.5f);   // round the sphere
}

TEST(NavMeshAgent, WithoutAMeshSetDestinationFailsWithAnError) {
  NavScene s;
  NavMeshAgent* a = s.Agent("Hunter", {0, 0, 0});
  LogCapture log;
  EXPECT_FALSE(a->SetDestination({1, 0, 1}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/Hunter"));
  EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST(NavMeshAgent, DisableWarpAndMovesFromCode) {
  WallScene s;
  ASSERT_TRUE(s.agent->SetDestination({4, 0, 4}));
  s.Frames(30);
  Vec3 held = s.agent->transform().position();
  s.agent->SetEnabled(false);
  s.Frames(30);
  EXPECT_EQ(s.agent->transform().position(), held);
  EXPECT_EQ(s.agent->remainingDistance(), 0.0f);
  s.agent->SetEnabled(true);
  ASSERT_TRUE(s.agent->isOnNavMesh());
  ASSERT_TRUE(s.agent->Warp({-4, 5, 4}));  // snapped down onto the floor
  EXPECT_NEAR(s.agent->transform().position().y, 0.0f, 0.2f);
  EXPECT_NEAR(s.agent->transform().position().z, 4.0f, 0.1f);
  s.agent->transform().SetPosition({4, 0, -4});  // a teleport by game code
  s.Frames(1);
  EXPECT_NEAR(s.agent->transform().position().x, 4.0f, 0.1f);
  EXPECT_NEAR(s.agent->transform().position().z, -4.0f, 0.1f);
  // Turning the object from code is no teleport: the walk goes on at speed.
  ASSERT_TRUE(s.agent->SetDestination({4, 0, 4}));
  s.Frames(30);
  float speed = s.agent->velocity().Length();
  ASSERT_GT(speed, 1.5f);
  s.agent->transform().SetEulerAngles({0, 90, 0});
  s.Frames(1);
  EXPECT_GT(s.agent->velocity().Length(), 1.5f);
}

TEST(NavMeshAgent, StandsStillAtTimeScaleZeroAndIgnoresPhysicsObjects) {
  WallScene s;
  s.world->SetLayerName(9, "Props");
  GameObject* crate = s.Box("Crate", {2, 0.5f, -3}, {1, 1, 1});  // after the bake: not on the mesh
  crate->SetLayer(9);
  ASSERT_TRUE(s.agent->SetDestination({4, 0, -3}));
  s.world->SetTimeScale(0);
  s.Frames(30);
  EXPECT_NEAR(s.agent->transform().position().x, -2.0f, 1e-3f);
  s.world->SetTimeScale(1);
  s.Frames(240);
  EXPECT_TRUE(s.agent->hasArrived());  // straight through the crate
}

// Random trips between random reachable points of a 3 x 3 room floor.
struct TripsScene : NavScene {
  Random rng{77};
  std::vector<NavMeshAgent*> agents;
  TripsScene(int count, bool avoidOthers) {
    Rooms(30, 3);
    Bake();
    for (int i = 0; i < count; ++i) {
      agents.push_back(Agent("Agent" + std::to_string(i), RandomPoint(), rng.Range(1.5f, 4.5f)));
      agents.back()->stoppingDistance = 0.3f;
      agents.back()->avoidOthers = avoidOthers;
    }
  }
  Vec3 RandomPoint() {
    for (;;) {
      Vec3 on;
      if (nav().SamplePosition({rng.Range(-14.0f, 14.0f), 0, rng.Range(-14.0f, 14.0f)}, 0.3f, &on)) return on;
    }
  }
  // Sends every agent on a trip and steps until all arrived or one is over its
  // time: budget(path length, agent) seconds.
  template <typename Budget>
  void Trip(int trip, Budget budgetOf) {
    const size_t n = agents.size();
    std::vector<float> budget(n), elapsed(n, 0);
    for (size_t i = 0; i < n; ++i) {
      Vec3 to = RandomPoint();
      float length = nav().PathLength(agents[i]->transform().position(), to);
      ASSERT_GE(length, 0) << "trip " << trip << " agent " << i;
      ASSERT_TRUE(agents[i]->SetDestination(to));
      budget[i] = budgetOf(length, *agents[i]);
    }
    for (int frame = 0; frame < 60 * 120; ++frame) {
      bool all = true;
      for (size_t i = 0; i < n; ++i) {
        if (agents[i]->hasArrived()) continue;
        all = false;
        elapsed[i] += kNavDt;
        Vec3 p = agents[i]->transform().position();
        ASSERT_LE(elapsed[i], budget[i]) << "trip " << trip << " agent " << i << " stalled at " << p.x << ", "
                                         << p.z << " with " << agents[i]->remainingDistance() << " m to go";
      }
      if (all) return;
      Frames(1);
    }
  }
};

TEST(NavMeshAgent, SeededRandomTripsEachTakeAtMostTwiceThePathOverTheSpeed) {
  // Agents that pass through each other: only the path and the steering count.
  TripsScene s(16, false);
  for (int trip = 0; trip < 6; ++trip)
    s.Trip(trip, [](float length, const NavMeshAgent& a) {
      // Plus the time to get up to speed.
      return 2 * length / a.speed + a.speed / a.acceleration + 0.1f;
    });
}

TEST(NavMeshAgent, SeededRandomTripsOfACrowdNeverStall) {
  // Agents that keep apart may queue at doorways, but every one gets through.
  TripsScene s(12, true);
  for (int trip = 0; trip < 4; ++trip)
    s.Trip(trip, [](float length, const NavMeshAgent& a) { return 4 * length / a.speed + 8.0f; });
}

}  // namespace
}  // namespace ash::test
