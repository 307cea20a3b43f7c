// Hiding spots force a chasing hunter's sight test when the player enters them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/enemies/HideTriggers.h"
#include "tests/game/enemies/HunterWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

// Tests that entering a hiding spot makes a chasing hunter look for the player at once, provided
// the hunter's marker is farther away than the level's threshold. SpotRig places the eyes, a wall
// and the spot in one line, so a forced test fails to see the player and clears the chase flags. A
// test calls Chase, sets the marker distances and then calls Hide, in that order, because the
// entry reads both. The flags and the Info log show whether a test ran.
constexpr Vec3 kEye{0, 1.6f, 0};
constexpr Vec3 kSpot{5, 0, 5};  // the player's feet inside the spot

// Two immobile hunters in a corner with eyes at kEye whose own tests never come due,
// a hiding spot at kSpot behind a wall as seen from the eyes, and one marker per hunter
// as the point whose distance decides.
struct SpotRig {
  explicit SpotRig(int level) : w(level) {
    mom = w.AddMom({-13, 0, -13});
    vorna = w.AddVorna({-13, 0, -9});
    // Without speed the hunters stay in their corner, so walking cannot change the outcome.
    mom.agent->speed = vorna.agent->speed = 0;
    momEye = w.AddMomEye(mom.ai, kEye, {0, 0, 1});
    vornaEye = w.AddVornaEye(vorna.ai, kEye, {0, 0, 1});
    momEye->ControlTime = momEye->ControlSeeTime = 1000;
    vornaEye->ControlTime = vornaEye->ControlSeeTime = 1000;
    momMarker = &w.world.CreateObject("MomMarker")->transform();
    vornaMarker = &w.world.CreateObject("VornaMarker")->transform();

    GameObject* spot = w.world.CreateObject("Wardrobe");
    spot->SetLayer(kIgnoreRaycastLayer);
    // The volume is 2 m high, so raising its centre by 1 m makes it reach from the floor at the
    // player's feet up to 2 m.
    spot->transform().SetPosition(kSpot + Vec3{0, 1, 0});
    auto* volume = spot->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {1.6f, 2, 1.6f};
    hide = spot->AddComponent<HideTriggers>();
    // The field names do not match the hunters they serve: VornaEye and Vorna take the mother's
    // eye and marker, VornaEyeR and VornaReal the old woman's. Swapping them would test one hunter
    // by the other's distance.
    hide->VornaEye = momEye;
    hide->VornaEyeR = vornaEye;
    hide->Vorna = momMarker;
    hide->VornaReal = vornaMarker;
    hide->Player = &w.player->transform();
    hide->enemyAIMom = mom.ai;
    hide->enemyAIVorna = vorna.ai;
    // In plan the wall stands at (2.5, 2.5), halfway between the eyes at (0, 0) and the spot at
    // (5, 5), so it cuts the line of sight.
    wall = w.AddBlock({2.5f, 1.6f, 2.5f}, {1.2f, 4, 1.2f});
    // The player must begin outside the volume, with one frame run, so that the later move into it
    // counts as an entry.
    w.PlacePlayer({5, 0, 0});
    w.Frame();
  }

  // Both hunters chasing after a sighting, as their eyes would leave them.
  void Chase(bool momChases, bool vornaChases) {
    // The hunter's flag and the flag of its eye are set as a pair, the state a real sighting
    // leaves behind. The tests expect a failed forced look to clear both.
    mom.ai->seeplayer = momEye->saw = momChases;
    vorna.ai->seeplayer4 = vornaEye->saw = vornaChases;
  }
  void Hide() {
    // The move alone does nothing; the frame after it lets physics notice the entry and call the
    // spot.
    w.PlacePlayer(kSpot);
    w.Frame();
  }

  HunterWorld w;
  MomRig mom;
  VornaRig vorna;
  EnemyEye* momEye;
  EnemyEyeVorna* vornaEye;
  Transform* momMarker;
  Transform* vornaMarker;
  HideTriggers* hide;
  GameObject* wall;
};

struct ThresholdCase {
  int level;
  float distance;
  bool forced;
};

class HidingSpotThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(HidingSpotThreshold, ForcesTheTestOnlyBeyondTheLevelsThreshold) {
  const ThresholdCase& c = GetParam();
  SpotRig rig(c.level);
  // Just the old woman chases, so the result depends on her marker alone.
  rig.Chase(false, true);
  rig.vornaMarker->SetPosition(PointAtExactDistance(kSpot, c.distance));
  LogCapture log;
  rig.Hide();
  // The wall hides the player, so a test that was forced ends the chase and one that was not
  // leaves it as it was.
  EXPECT_EQ(rig.vorna.ai->seeplayer4, !c.forced);
  EXPECT_EQ(rig.vornaEye->saw, !c.forced);
  EXPECT_EQ(log.Contains(LogLevel::Info, "VornaMarker is controlling visibility due to distance: "),
            c.forced);
}

// For each level one distance lies on the threshold and must not force the test, and one lies
// 0.125 beyond it and must. These values are exact in binary floats, so rounding cannot blur the
// comparison. Level 7 has no entry of its own and uses 3 m, as level 1 does.
INSTANTIATE_TEST_SUITE_P(Levels, HidingSpotThreshold,
                         ::testing::Values(ThresholdCase{1, 3.0f, false}, ThresholdCase{1, 3.125f, true},
                                           ThresholdCase{2, 4.5f, false}, ThresholdCase{2, 4.625f, true},
                                           ThresholdCase{3, 6.0f, false}, ThresholdCase{3, 6.125f, true},
                                           ThresholdCase{4, 8.0f, false}, ThresholdCase{4, 8.125f, true},
                                           ThresholdCase{7, 3.0f, false}, ThresholdCase{7, 3.125f, true}));

TEST(HidingSpot, BothChasingHuntersAreTestedMotherFirstWithTwoLogLines) {
  SpotRig rig(2);
  rig.Chase(true, true);
  rig.momMarker->SetPosition(PointAtExactDistance(kSpot, 12.5f));
  rig.vornaMarker->SetPosition(PointAtExactDistance(kSpot, 6));
  LogCapture log;
  rig.Hide();
  EXPECT_FALSE(rig.mom.ai->seeplayer);
  EXPECT_FALSE(rig.vorna.ai->seeplayer4);
  std::vector<std::string> expected = {"MomMarker is controlling visibility due to distance: 12.5",
                                       "VornaMarker is controlling visibility due to distance: 6"};
  // Comparing the whole list fixes the order, mother first, and rules out further Info lines. Both
  // distances, 12.5 and 6, are beyond the 4.5 m of level 2.
  EXPECT_EQ(log.Messages(LogLevel::Info), expected);
}

TEST(HidingSpot, ASpotWithoutWallsOnTheObstacleLayersHidesNothing) {
  SpotRig rig(1);
  // The block stays where it is and only changes its layer, so the sight test no longer counts it
  // as an obstacle and finds the player.
  rig.wall->SetLayer(rig.w.world.NameToLayer("Water"));
  rig.Chase(true, true);
  rig.momMarker->SetPosition(PointAtExactDistance(kSpot, 10));
  rig.vornaMarker->SetPosition(PointAtExactDistance(kSpot, 10));
  LogCapture log;
  rig.Hide();
  EXPECT_TRUE(rig.mom.ai->seeplayer);
  EXPECT_TRUE(rig.vorna.ai->seeplayer4);
  EXPECT_EQ(log.Count(LogLevel::Info), 2u) << "the tests ran and found her";
}

TEST(HidingSpot, NothingHappensWithoutAChaseOrForOtherColliders) {
  SpotRig rig(1);
  // Both markers are well beyond the 3 m of level 1, so distance cannot be the reason why nothing
  // happens.
  rig.momMarker->SetPosition(PointAtExactDistance(kSpot, 10));
  rig.vornaMarker->SetPosition(PointAtExactDistance(kSpot, 10));
  {
    LogCapture log;
    rig.Hide();  // neither hunter chases
    EXPECT_EQ(log.Count(LogLevel::Info), 0u);
  }
  // The player has to leave the spot before the chase begins, otherwise his own presence there
  // could be mistaken for the prop's.
  rig.w.PlacePlayer({5, 0, 0});
  rig.w.Frame();
  rig.Chase(true, true);
  GameObject* prop = rig.w.world.CreateObject("Prop");
  prop->transform().SetPosition({5, 0, -3});
  // The prop gets a character controller, so a spot that reacted to any character instead of the
  // player would fail here.
  prop->AddComponent<CharacterController>()->center = {0, 1, 0};
  rig.w.Frame();
  LogCapture log;
  prop->transform().SetPosition(kSpot);
  rig.w.Frame();
  rig.w.Frame();
  EXPECT_EQ(log.Count(LogLevel::Info), 0u);
  EXPECT_TRUE(rig.mom.ai->seeplayer);
  EXPECT_TRUE(rig.vorna.ai->seeplayer4);
}

TEST(HidingSpot, ThresholdTable) {
  SpotRig rig(1);
  // Levels 0 and 5 lie just outside the table on either side and fall back to the 3 m of level 1.
  const std::pair<int, float> table[] = {{1, 3.0f}, {2, 4.5f}, {3, 6.0f}, {4, 8.0f}, {0, 3.0f}, {5, 3.0f}};
  for (auto [level, metres] : table) EXPECT_EQ(rig.hide->GetDistanceThreshold(level), metres) << level;
}

TEST(HidingSpot, AMissingMotherReferenceStopsTheEntryBeforeTheOldWoman) {
  SpotRig rig(1);
  rig.Chase(true, true);
  rig.vornaMarker->SetPosition(PointAtExactDistance(kSpot, 10));
  // The mother is handled first, so her missing reference ends the whole entry. The old woman's
  // marker is 10 m away behind the wall; had her turn come, her flag would have been cleared.
  rig.hide->enemyAIMom = nullptr;
  LogCapture log;
  rig.Hide();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "enemyAIMom"));
  EXPECT_TRUE(rig.vorna.ai->seeplayer4) << "the old woman's check never ran";
}

}  // namespace
