// The sight test and the wide visibility test of both eyes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/game/enemies/HunterWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

constexpr Vec3 kHunterEye{0, 1.6f, 0};

// The player's camera at distance r from the eye, `degrees` off the eye's forward (+z)
// toward +x, level with the eye.
void PlaceCamera(HunterWorld& w, float r, float degrees) {
  float rad = degrees * std::numbers::pi_v<float> / 180;
  Vec3 cam = kHunterEye + Vec3{std::sin(rad), 0, std::cos(rad)} * r;
  w.PlacePlayer(cam - Vec3{0, 1.6f, 0});
}

// An eye for each hunter at kHunterEye, looking along +z. The hunters stand in a corner,
// out of every probe's proximity, and never move: an agent at speed 0 that stands
// still is never given a speed by the frame steps.
struct VisionRig {
  explicit VisionRig(int level) : w(level) {
    mom = w.AddMom({-13, 0, -13});
    vorna = w.AddVorna({-13, 0, -9});
    mom.agent->speed = 0;
    vorna.agent->speed = 0;
    momEye = w.AddMomEye(mom.ai, kHunterEye, {0, 0, 1});
    vornaEye = w.AddVornaEye(vorna.ai, kHunterEye, {0, 0, 1});
    w.Frame();
  }
  HunterWorld w;
  MomRig mom;
  VornaRig vorna;
  EnemyEye* momEye;
  EnemyEyeVorna* vornaEye;
};

struct ViewRow {
  int level;
  float radius, momAngle, vornaAngle;
};
constexpr ViewRow kViews[] = {{1, 150, 150, 170}, {2, 220, 160, 175}, {3, 250, 180, 185}, {4, 350, 185, 190}};

TEST(HunterVision, ViewTablesAreSetOnCreation) {
  for (const ViewRow& row : kViews) {
    VisionRig rig(row.level);
    EXPECT_EQ(rig.momEye->viewRadius, row.radius);
    EXPECT_EQ(rig.momEye->viewAngle, row.momAngle);
    EXPECT_EQ(rig.vornaEye->viewRadius, row.radius);
    EXPECT_EQ(rig.vornaEye->viewAngle, row.vornaAngle);
    rig.w.world.prefs().SetInt("Difficulty", row.level % 4 + 1);
    rig.w.Frame();
    EXPECT_EQ(rig.momEye->viewAngle, row.momAngle) << "read on creation only";
  }
}

// The cone at each level: just inside half the angle is seen, just outside and exactly
// on it are not (the mother's level-3 cone ends exactly sideways).
TEST(HunterVision, ConeAtEachLevel) {
  for (const ViewRow& row : kViews) {
    SCOPED_TRACE(row.level);
    VisionRig rig(row.level);
    struct Probe {
      float degrees;
      bool momSees, vornaSees;
    };
    const Probe probes[] = {{row.momAngle / 2 - 0.5f, true, true},
                            {row.momAngle / 2 + 0.5f, false, row.vornaAngle / 2 > row.momAngle / 2 + 0.5f},
                            {row.vornaAngle / 2 - 0.5f, row.momAngle / 2 > row.vornaAngle / 2 - 0.5f, true},
                            {row.vornaAngle / 2 + 0.5f, false, false}};
    for (const Probe& p : probes) {
      PlaceCamera(rig.w, 10, p.degrees);
      rig.momEye->ControlVisibility();
      rig.vornaEye->ControlVisibility();
      EXPECT_EQ(rig.mom.ai->seeplayer, p.momSees) << p.degrees << " degrees";
      EXPECT_EQ(rig.vorna.ai->seeplayer4, p.vornaSees) << p.degrees << " degrees";
    }
  }
  VisionRig rig(3);
  PlaceCamera(rig.w, 10, 90);
  rig.momEye->ControlVisibility();
  EXPECT_FALSE(rig.mom.ai->seeplayer) << "exactly half the view angle is outside";
}

TEST(HunterVision, DistanceCapsAreThirtyFiveAndFortyFiveMetres) {
  for (int level : {1, 4}) {
    VisionRig rig(level);
    struct Probe {
      float r;
      bool momSees, vornaSees;
    };
    for (Probe p : {Probe{34.9f, true, true}, Probe{35, false, true}, Probe{44.9f, false, true},
                    Probe{45, false, false}}) {
      PlaceCamera(rig.w, p.r, 0);
      rig.momEye->ControlVisibility();
      rig.vornaEye->ControlVisibility();
      EXPECT_EQ(rig.mom.ai->seeplayer, p.momSees) << p.r << " m, level " << level;
      EXPECT_EQ(rig.vorna.ai->seeplayer4, p.vornaSees) << p.r << " m, level " << level;
    }
  }
}

TEST(HunterVision, ObstaclesOnTheMaskBlockTheRayOthersDoNot) {
  VisionRig rig(2);
  PlaceCamera(rig.w, 10, 0);
  GameObject* wall = rig.w.AddBlock({0, 1.6f, 5}, {4, 4, 0.2f});
  rig.momEye->ControlVisibility();
  rig.vornaEye->ControlVisibility();
  EXPECT_FALSE(rig.mom.ai->seeplayer);
  EXPECT_FALSE(rig.vorna.ai->seeplayer4);
  wall->SetLayer(rig.w.world.NameToLayer("Water"));  // not an obstacle layer
  rig.momEye->ControlVisibility();
  rig.vornaEye->ControlVisibility();
  EXPECT_TRUE(rig.mom.ai->seeplayer);
  EXPECT_TRUE(rig.vorna.ai->seeplayer4);
}

// The sight ray is cut at viewRadius: a wall beyond it does not hide the player. The red
// debug line shows that ray, for 1 s, and only when the player is in the cone.
TEST(HunterVision, SightRayAndItsDebugLineStopAtTheViewRadius) {
  struct Line {
    Vec3 from, to;
    Color color;
    float seconds;
  };
  std::vector<Line> lines;
  DebugDraw::SetSink([&](const Vec3& from, const Vec3& to, const Color& c, float s) {
    lines.push_back({from, to, c, s});
  });
  VisionRig rig(1);
  lines.clear();
  PlaceCamera(rig.w, 10, 0);
  rig.w.AddBlock({0, 1.6f, 6}, {4, 4, 0.2f});
  for (float radius : {150.0f, 4.0f}) {
    SCOPED_TRACE(radius);
    rig.momEye->viewRadius = rig.vornaEye->viewRadius = radius;
    lines.clear();
    rig.momEye->ControlVisibility();
    rig.vornaEye->ControlVisibility();
    bool cut = radius < 10;
    EXPECT_EQ(rig.mom.ai->seeplayer, cut);
    EXPECT_EQ(rig.vorna.ai->seeplayer4, cut);
    ASSERT_EQ(lines.size(), 2u);
    for (const Line& l : lines) {
      EXPECT_LT(Distance(l.from, kHunterEye), 1e-4f);
      EXPECT_LT(Distance(l.to, kHunterEye + Vec3{0, 0, std::min(radius, 10.0f)}), 1e-3f);
      EXPECT_EQ(l.color, Color::Red());
      EXPECT_EQ(l.seconds, 1.0f);
    }
  }
  lines.clear();
  PlaceCamera(rig.w, 10, 170);
  rig.momEye->ControlVisibility();
  rig.vornaEye->ControlVisibility();
  EXPECT_TRUE(lines.empty()) << "no line for a player outside the cone";
  DebugDraw::SetSink(nullptr);
}

// Sight tests come every 0.5 s while the hunter does not chase and every 7 s while it
// does, so a player who slips out of view is chased until the next test.
TEST(HunterVision, WhileChasingTheSightTestComesOnlyEverySevenSeconds) {
  VisionRig rig(1);
  PlaceCamera(rig.w, 10, 0);
  ASSERT_TRUE(rig.w.RunUntil(0.6f, [&] { return rig.vornaEye->saw; }));
  double sighted = rig.w.world.time().time;
  EXPECT_TRUE(rig.vorna.ai->seeplayer4);
  PlaceCamera(rig.w, 10, 150);  // behind her
  ASSERT_TRUE(rig.w.RunUntil(8, [&] { return !rig.vorna.ai->seeplayer4; }));
  EXPECT_NEAR(rig.w.world.time().time - sighted, 7.0, 2 * kFrame);
  EXPECT_FALSE(rig.vornaEye->saw);
  // Now not chasing: the next test is 0.5 s away.
  PlaceCamera(rig.w, 10, 0);
  double lost = rig.w.world.time().time;
  ASSERT_TRUE(rig.w.RunUntil(1, [&] { return rig.vorna.ai->seeplayer4; }));
  EXPECT_NEAR(rig.w.world.time().time - lost, 0.5, 2 * kFrame);
}

// A test forced in between (a hiding spot's) that still sees the player leaves the
// scheduled one where it was.
TEST(HunterVision, AForcedSightTestDoesNotMoveTheNextScheduledOne) {
  VisionRig rig(1);
  PlaceCamera(rig.w, 10, 0);
  ASSERT_TRUE(rig.w.RunUntil(0.6f, [&] { return rig.vornaEye->saw; }));
  double sighted = rig.w.world.time().time;
  rig.w.Run(3);
  rig.vornaEye->ControlVisibility();
  EXPECT_TRUE(rig.vorna.ai->seeplayer4);
  PlaceCamera(rig.w, 10, 150);
  ASSERT_TRUE(rig.w.RunUntil(8, [&] { return !rig.vorna.ai->seeplayer4; }));
  EXPECT_NEAR(rig.w.world.time().time - sighted, 7.0, 2 * kFrame);
}

// Losing the player sends the hunter to a waypoint only when the eye had seen her;
// a flag raised by the hunter itself just drops.
TEST(HunterVision, NewNavOnlyAfterASighting) {
  for (bool sawBefore : {true, false}) {
    SCOPED_TRACE(sawBefore ? "after a sighting" : "flag raised by proximity");
    VisionRig rig(1);
    Transform* waypoint = rig.w.AddWaypoint({-10, 0, 10});
    rig.vorna.ai->hedefNoktalari.assign(1, Ref<Transform>(waypoint));
    PlaceCamera(rig.w, 10, 0);
    if (sawBefore)
      rig.vornaEye->ControlVisibility();
    else
      rig.vorna.ai->seeplayer4 = true;
    Vec3 before = rig.vorna.agent->destination();
    PlaceCamera(rig.w, 10, 170);
    rig.vornaEye->ControlVisibility();
    EXPECT_FALSE(rig.vorna.ai->seeplayer4);
    EXPECT_FALSE(rig.vornaEye->saw);
    if (sawBefore)
      EXPECT_LT(Flat(rig.vorna.agent->destination(), waypoint->position()), 0.3f);
    else
      EXPECT_LT(Flat(rig.vorna.agent->destination(), before), 1e-3f);
  }
}

// A hunter switched off (the mother at the player's death, the old woman at her killing
// strike) is out of the hunt: her eye neither raises her chase nor sends her on her rounds.
TEST(HunterVision, AnEyeWhoseHunterIsSwitchedOffStartsNoChaseAndSendsHerNowhere) {
  struct Case {
    const char* what;
    bool mother;
    bool sawBefore;  // a sighting while she was on, then the player out of view
  };
  const Case cases[] = {{"mother, the player in view", true, false},
                        {"mother, the player lost after a sighting", true, true},
                        {"old woman, the player in view", false, false},
                        {"old woman, the player lost after a sighting", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisionRig rig(1);
    Transform* waypoint = rig.w.AddWaypoint({-10, 0, 10});
    rig.mom.ai->hedefNoktalari.assign(1, Ref<Transform>(waypoint));
    rig.vorna.ai->hedefNoktalari.assign(1, Ref<Transform>(waypoint));
    Behaviour& hunter = c.mother ? static_cast<Behaviour&>(*rig.mom.ai) : *rig.vorna.ai;
    NavMeshAgent& agent = c.mother ? *rig.mom.agent : *rig.vorna.agent;
    const bool& flag = c.mother ? rig.mom.ai->seeplayer : rig.vorna.ai->seeplayer4;
    auto test = [&] { c.mother ? rig.momEye->ControlVisibility() : rig.vornaEye->ControlVisibility(); };
    PlaceCamera(rig.w, 10, 0);
    if (c.sawBefore) {
      test();
      ASSERT_TRUE(flag);
      PlaceCamera(rig.w, 10, 170);
    }
    hunter.SetEnabled(false);
    const Vec3 before = agent.destination();
    test();
    rig.w.Run(1.5f);  // and the scheduled tests
    EXPECT_FALSE(flag);
    EXPECT_LT(Flat(agent.destination(), before), 1e-3f) << "no NewNav";
  }
}

// The mother roars when her eye first confirms a chase already under way; a first
// sighting from her patrol is silent. The old woman has no roar.
TEST(HunterVision, MotherRoarsOnlyWhenHerEyeConfirmsAChaseAlreadyRaised) {
  struct Case {
    bool alreadyChasing;
    bool roars;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    VisionRig rig(1);
    PlaceCamera(rig.w, 10, 0);
    rig.mom.ai->seeplayer = c.alreadyChasing;
    rig.momEye->ControlVisibility();
    EXPECT_TRUE(rig.mom.ai->seeplayer);
    EXPECT_EQ(rig.momEye->MomRoar->isPlaying(), c.roars) << "already chasing: " << c.alreadyChasing;
    rig.momEye->MomRoar->Stop();
    rig.momEye->ControlVisibility();  // saw is true now: no second roar
    EXPECT_FALSE(rig.momEye->MomRoar->isPlaying());
  }
}

// The wide test: 80 degrees off the looking direction, no distance cap, the same ray.
TEST(HunterVision, WideTestReachesEightyDegreesWithoutACap) {
  VisionRig rig(1);
  struct Probe {
    float r, degrees;
    bool visible;
  };
  for (Probe p :
       {Probe{10, 79.5f, true}, Probe{10, 80.5f, false}, Probe{55, 0, true}, Probe{10, 80, false}}) {
    PlaceCamera(rig.w, p.r, p.degrees);
    rig.momEye->ControlVisibility2();
    rig.vornaEye->ControlVisibility2();
    EXPECT_EQ(rig.mom.ai->isPlayerVisible, p.visible) << p.r << " m, " << p.degrees << " degrees";
    EXPECT_EQ(rig.vorna.ai->isPlayerVisible, p.visible) << p.r << " m, " << p.degrees << " degrees";
  }
  // Outside the mother's level-1 cone (75 degrees) yet within the wide test's 80.
  PlaceCamera(rig.w, 10, 77);
  rig.momEye->ControlVisibility();
  rig.momEye->ControlVisibility2();
  EXPECT_FALSE(rig.mom.ai->seeplayer);
  EXPECT_TRUE(rig.mom.ai->isPlayerVisible);
  rig.w.AddBlock({0, 1.6f, 5}, {30, 4, 0.2f});
  PlaceCamera(rig.w, 10, 0);
  rig.vornaEye->ControlVisibility2();
  EXPECT_FALSE(rig.vorna.ai->isPlayerVisible);
}

TEST(HunterVision, WideTestRunsEveryHalfSecondOnItsOwn) {
  VisionRig rig(1);
  PlaceCamera(rig.w, 60, 0);  // beyond both caps: only the wide test sees her
  ASSERT_TRUE(rig.w.RunUntil(0.6f, [&] { return rig.mom.ai->isPlayerVisible; }));
  EXPECT_FALSE(rig.mom.ai->seeplayer);
  PlaceCamera(rig.w, 60, 120);
  ASSERT_TRUE(rig.w.RunUntil(0.6f, [&] { return !rig.mom.ai->isPlayerVisible; }));
}

TEST(HunterVision, MissingTargetLogsAndTheNextTestRunsOnTime) {
  VisionRig rig(1);
  LogCapture log;
  rig.vornaEye->target = nullptr;
  rig.w.Run(1.1f);
  EXPECT_GE(log.Count(LogLevel::Error), 2u) << "each test fails on its own";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "target"));
}

}  // namespace
