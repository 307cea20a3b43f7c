// The stalker: her interval, the teleport and its spot tests, the gaze pull, going home,
// facing the player; the crawl trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/TouchInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "game/enemies/IlvaneCrawlTrigger.h"
#include "tests/game/enemies/StalkerWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

struct StalkerLevel {
  int stored;  // 0: nothing stored
  int intervalMin, intervalMax;
  float period, rate;
};
// A level outside 1..4, or none stored, plays as level 1.
const StalkerLevel kLevels[] = {{1, 50, 119, 1.0f, 1.25f}, {2, 45, 74, 0.75f, 1.75f},
                                {3, 35, 64, 0.195f, 2.0f}, {4, 30, 59, 0.195f, 2.5f},
                                {0, 50, 119, 1.0f, 1.25f}, {9, 50, 119, 1.0f, 1.25f}};

void StoreLevel(StalkerWorld& w, const StalkerLevel& row) {
  if (row.stored == 0)
    EXPECT_TRUE(w.world.prefs().Load()) << "an empty store in memory";
  else
    w.world.prefs().SetInt("Difficulty", row.stored);
}

TEST(Stalker, CreationDrawsAWholeIntervalByLevelAndStartsTheCountdownFromIt) {
  for (const StalkerLevel& row : kLevels) {
    SCOPED_TRACE(row.stored);
    StalkerWorld w(1, false);
    StoreLevel(w, row);
    w.stalker->transform().SetPosition({3, -20, 4});
    w.Frame();
    EXPECT_FLOAT_EQ(w.ilvane->teleportTimer, w.ilvane->teleportInterval - kFrame);
    EXPECT_EQ(w.ilvane->initialPosition, (Vec3{3, -20, 4}));
    EXPECT_FALSE(w.ilvane->seeIlvane);
    EXPECT_FALSE(w.ilvane->wasLookedAt);
    int low = 1000, high = 0;
    for (int draw = 0; draw < 600; ++draw) {
      w.ilvane->Start();  // a fresh creation draws again
      const float interval = w.ilvane->teleportInterval;
      EXPECT_EQ(interval, std::floor(interval));
      low = std::min(low, int(interval));
      high = std::max(high, int(interval));
    }
    EXPECT_EQ(low, row.intervalMin);
    EXPECT_EQ(high, row.intervalMax);
  }
}

// While looked at she pulls: on a pull frame the touchpad is off, the player's heading
// faces her at once and the camera turns toward her by rate x frame time.
TEST(Stalker, ThePullsPeriodAndRateFollowTheLevel) {
  for (const StalkerLevel& row : kLevels) {
    SCOPED_TRACE(row.stored);
    StalkerWorld w(1, false);
    StoreLevel(w, row);
    w.Frame();
    w.stalker->transform().SetPosition({-6, 0, 8});  // ahead, to the left, below the eye
    const Quat look = Quat::LookRotation(w.stalker->transform().position() - w.camera->position());
    w.ilvane->seeIlvane = true;
    w.Frame();
    EXPECT_FLOAT_EQ(w.ilvane->overrideInterval, row.period);
    EXPECT_FALSE(w.touchpad->enabled()) << "the first pull comes on the first frame";
    EXPECT_NEAR(w.player->transform().eulerAngles().y, look.ToEuler().y, 1e-3f);
    // The player turned from heading 0, so the camera's own turn is its local rotation.
    EXPECT_NEAR(Angle(w.camera->localRotation(), Quat::Identity()),
                row.rate * kFrame * Angle(Quat::Identity(), look), 1e-2f);

    int pulls = 1;
    const int frames = 12 * 60;
    for (int i = 0; i < frames; ++i) {
      w.Frame();
      pulls += !w.touchpad->enabled();
    }
    // A period lasts whole frames of 1/60 s, one more where the countdown's float sum
    // falls a hair short.
    const int f = int(std::ceil(row.period * 60 - 1e-3f));
    EXPECT_GE(pulls, 1 + frames / (f + 1));
    EXPECT_LE(pulls, 1 + frames / f);
    w.ilvane->seeIlvane = false;
    w.Frame();
    EXPECT_TRUE(w.touchpad->enabled());
  }
}

// Her pull switches the touchpad off for single frames; a finger lifted in one of them
// never shows its end to the pad, which must still let go of it.
TEST(Stalker, AFingerLiftedInAPullFrameDoesNotKeepTheTouchpad) {
  StalkerWorld w(3, false);
  TouchInput& input = *w.world.GetSystem<TouchInput>();
  w.Frame();
  w.stalker->transform().SetPosition({-3, 0, 8});
  w.ilvane->seeIlvane = true;
  ASSERT_TRUE(input.BeginTouch(4, {900, 300}));
  w.Run(0.3f);
  ASSERT_EQ(w.touchpad->touchId, 4);
  ASSERT_TRUE(w.RunUntil(1, [&] { return !w.touchpad->enabled(); }));
  ASSERT_TRUE(input.EndTouch(4));
  w.Frame();  // the lift shows in this frame, with the pad switched off
  ASSERT_TRUE(w.RunUntil(0.1f, [&] { return w.touchpad->enabled(); }));
  w.Frame();
  EXPECT_EQ(w.touchpad->touchId, -1);
  EXPECT_FALSE(w.touchpad->isTouching);

  w.ilvane->seeIlvane = false;  // looking elsewhere: no more pulls
  w.Frame();
  const float yaw = w.touchpad->yawRotation;
  ASSERT_TRUE(input.BeginTouch(5, {900, 300}));
  w.Frame();
  ASSERT_TRUE(input.MoveTouch(5, {960, 300}));
  w.Frame();
  EXPECT_EQ(w.touchpad->touchId, 5);
  EXPECT_GT(w.touchpad->yawRotation, yaw) << "looking around works again";
}

// The touchpad sets the view from its own angles at every finger movement; after a pull
// it must carry on from where she dragged the view, not snap it back.
TEST(Stalker, AFingerMovedAfterAPullKeepsTheViewSheDraggedItTo) {
  StalkerWorld w(1, false);
  TouchInput& input = *w.world.GetSystem<TouchInput>();
  w.Frame();
  w.touchpad->yawRotation = 720;  // many turns already: the heading stays unbounded
  ASSERT_TRUE(input.BeginTouch(4, {900, 300}));
  w.Frame();
  ASSERT_TRUE(input.MoveTouch(4, {900, 300}));
  w.Frame();
  w.stalker->transform().SetPosition({-6, 0, 8});
  w.ilvane->seeIlvane = true;
  w.Frame();
  ASSERT_FALSE(w.touchpad->enabled()) << "a pull frame";
  w.ilvane->seeIlvane = false;
  w.Frame();
  const Vec3 dragged = w.camera->forward();
  ASSERT_GT(Angle(dragged, Vec3{0, 0, 1}), 20) << "the pull turned the view";
  ASSERT_TRUE(input.MoveTouch(4, {901, 300}));
  w.Frame();
  EXPECT_LT(Angle(w.camera->forward(), dragged), 1.0f);
  EXPECT_NEAR(w.touchpad->yawRotation, 720 - 36.87f, 1);
}

struct SpotWorld : StalkerWorld {
  // Teleports with distance 0 land on the player's transform; the main camera is a
  // camera of its own, level, at the player's z plus planeOffset.
  explicit SpotWorld(float planeOffset) : StalkerWorld(1, false) {
    camera->gameObject().SetTag("Untagged");
    GameObject* c = world.CreateObject("MainView");
    c->SetTag("MainCamera");
    c->AddComponent<Camera>();
    c->transform().SetPosition({4, 3, planeOffset});
    PlacePlayer({0, 0, 0});
    Frame();
    ilvane->teleportDistance = 0;
  }
  bool TeleportPlaces() {
    ilvane->Teleport();
    return Distance(stalker->transform().position(), home) > 1;
  }
};

TEST(Stalker, ASpotOnTheCamerasPlaneIsAcceptedBehindItNot) {
  const std::pair<float, bool> cases[] = {{0.0f, true}, {-0.01f, true}, {0.01f, false}};
  for (auto [offset, placed] : cases) {
    SpotWorld w(offset);
    EXPECT_EQ(w.TeleportPlaces(), placed) << offset;
  }
}

TEST(Stalker, ASpotWithAMaskedColliderWithinOneMetreIsRejected) {
  struct Case {
    const char* what;
    float obstacleDistance;  // from the spot to the obstacle's surface; <0: none
    bool maskFloor;
    bool placed;
  };
  const Case cases[] = {
      {"free", -1, false, true},
      {"touching", 0.95f, false, false},
      {"clear", 1.05f, false, true},
      {"the floor, with the player's transform on it", -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpotWorld w(-1);
    if (c.obstacleDistance > 0) {
      GameObject* o = w.world.CreateObject("Post");
      o->SetLayer(w.world.NameToLayer("Stalker"));
      o->transform().SetPosition({c.obstacleDistance + 0.1f, 0, 0});
      o->AddComponent<SphereCollider>()->radius = 0.1f;
    }
    if (c.maskFloor) w.ilvane->collisionMask = w.world.GetMask({"Default", "Stalker"});
    EXPECT_EQ(w.TeleportPlaces(), c.placed);
  }
}

// Thirty rejected spots send her home, and the countdown restarts as after any teleport.
TEST(Stalker, ATeleportThatFindsNoSpotSendsHerHomeWithTheCountdownReset) {
  StalkerWorld w(1, false);
  w.Frame();
  w.ilvane->collisionMask = w.world.GetMask({"Default", "Stalker"});  // the floor rejects all
  w.stalker->transform().SetPosition({2, 0, 5});
  w.ilvane->teleportTimer = kFrame / 2;
  w.Frame();
  EXPECT_EQ(w.stalker->transform().position(), w.home);
  const float interval = w.ilvane->teleportInterval;
  EXPECT_GE(w.ilvane->teleportTimer, interval - 9);
  EXPECT_LE(w.ilvane->teleportTimer, interval + 15);
  EXPECT_GE(w.ilvane->teleportDistance, 1);
  EXPECT_LE(w.ilvane->teleportDistance, 12);
}

// With the plane rejecting half the disc, one attempt would fail every other time.
TEST(Stalker, ADueTeleportLandsInFrontOfTheCameraWithinTwelveMetresEvenWhileLookedAt) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    StalkerWorld w(1, false);
    w.world.random().Seed(seed);
    w.Frame();
    w.ilvane->seeIlvane = true;
    w.ilvane->wasLookedAt = true;
    w.ilvane->teleportTimer = kFrame / 2;
    w.Frame();
    const Vec3 at = w.stalker->transform().position();
    ASSERT_GT(Distance(at, w.home), 1) << "placed";
    const Vec3 feet = w.player->transform().position();
    EXPECT_EQ(at.y, feet.y);
    EXPECT_LE(Flat(at, feet), w.ilvane->teleportDistance);
    EXPECT_GE(Dot(at - w.camera->position(), w.camera->forward()), 0);
  }
}

// She lands where the player can see her standing in the house: never behind a wall
// from his camera, never over the yard outside.
TEST(Stalker, ATeleportLandsInTheCamerasLineOfSightOnTheHouseFloor) {
  struct Case {
    const char* what;
    void (*build)(StalkerWorld&);
    bool (*allowed)(Vec3 spot);
  };
  const Case cases[] = {
      {"a wall across the room 4 m ahead",
       [](StalkerWorld& w) {
         // On a layer of the spot's free-space test, as the house's walls are.
         w.world.SetLayerName(12, "Wall");
         w.ilvane->collisionMask = w.world.GetMask({"Stalker", "Wall"});
         w.AddBlock({0, 1.5f, 4}, {40, 3, 0.2f}, "Wall");
       },
       [](Vec3 spot) { return spot.z < 3.9f; }},
      {"the house's floor ending 3 m ahead, the yard beyond",
       [](StalkerWorld& w) {
         w.world.Find("Floor")->SetTag("Untagged");  // the yard
         w.AddBlock({0, 0.5f, -6}, {40, 1, 18})->SetTag("House");
         w.PlacePlayer({0, 1, 0});
       },
       [](Vec3 spot) { return spot.z <= 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StalkerWorld w(1, false);
    c.build(w);
    w.Frame();
    int placed = 0;
    for (int i = 0; i < 60; ++i) {
      w.stalker->transform().SetPosition(w.home);
      w.ilvane->teleportDistance = 12;
      w.ilvane->Teleport();
      const Vec3 at = w.stalker->transform().position();
      if (Distance(at, w.home) < 1) continue;
      ++placed;
      EXPECT_TRUE(c.allowed(at)) << at.x << " " << at.y << " " << at.z;
    }
    EXPECT_GE(placed, 20) << "most teleports still find a spot";
  }
}

TEST(Stalker, TheSightTestNeedsTheConeAndARayThatHitsHerOwnBody) {
  struct Case {
    const char* what;
    Vec3 stalkerAt;
    Vec3 tested;
    bool blocker;
    bool visible;
  };
  const Vec3 ahead{0, 0, 8};
  const Case cases[] = {
      {"her body on the line", ahead, {0, 0.6f, 8}, false, true},
      {"a spot behind her on the line", ahead, {0, 0.2f, 14}, false, true},
      {"her body elsewhere", {5, 0, 8}, {0, 0.6f, 8}, false, false},
      {"outside the 60 degree cone", {7, 0, 8}, {7, 0.6f, 8}, false, false},
      {"another collider in front", ahead, {0, 0.6f, 8}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StalkerWorld w(1, false);
    w.Frame();
    w.stalker->transform().SetPosition(c.stalkerAt);
    if (c.blocker) {
      GameObject* b = w.AddBlock({0, 1.2f, 4}, {2, 2, 0.2f}, "Stalker");
      (void)b;
    }
    EXPECT_EQ(w.ilvane->IsPositionVisibleToCamera(c.tested), c.visible);
  }
}

TEST(Stalker, SheTurnsTowardThePlayerAtLookSpeed) {
  StalkerWorld w(1, false);
  w.Frame();
  w.stalker->transform().SetPosition({8, 0, 0});  // the player is due west of her: yaw 270
  w.stalker->transform().SetRotation(Quat::Identity());
  w.ilvane->lookSpeed = 3;
  w.Frame();
  const Quat target = Quat::FromEuler(0, 270, 0);
  EXPECT_NEAR(Angle(w.stalker->transform().rotation(), Quat::Identity()), 3 * kFrame * 90, 1e-2f);
  w.Run(3);
  EXPECT_LT(Angle(w.stalker->transform().rotation(), target), 0.5f);
  EXPECT_NEAR(w.stalker->transform().eulerAngles().x, 0, 1e-3f);
}

TEST(Stalker, AfterASightingSheGoesHomeOnHerNextFrame) {
  StalkerWorld w(1, false);
  w.Frame();
  w.stalker->transform().SetPosition({2, 0, 6});
  w.ilvane->wasLookedAt = true;
  w.ilvane->seeIlvane = true;
  w.Frame();
  EXPECT_NE(w.stalker->transform().position(), w.home) << "looked at: she stays";
  EXPECT_GT(w.ilvane->SeeTimer, 0);
  w.ilvane->seeIlvane = false;
  w.Frame();
  EXPECT_EQ(w.stalker->transform().position(), w.home);
  EXPECT_FALSE(w.ilvane->wasLookedAt);
  EXPECT_EQ(w.ilvane->SeeTimer, 0);
}

TEST(CrawlTrigger, ThePlayerWalkingInShowsTheFigureAndTakesTheDoorOnce) {
  for (bool isDoor : {false, true}) {
    SCOPED_TRACE(isDoor);
    StalkerWorld w(1, false);
    GameObject* crawler = w.world.CreateObject("Crawler");
    crawler->SetActive(false);
    GameObject* door = w.world.CreateObject("Door");
    GameObject* volume = w.world.CreateObject("CrawlVolume");
    volume->transform().SetPosition({0, 1, 5});
    auto* box = volume->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    auto* trigger = volume->AddComponent<IlvaneCrawlTrigger>();
    trigger->crawlMan = crawler;
    trigger->isDoor = isDoor;
    trigger->Door = door;
    // Something else moving through first changes nothing.
    GameObject* prop = w.world.CreateObject("Prop");
    prop->transform().SetPosition({0, 3.5f, 5});
    prop->AddComponent<SphereCollider>()->radius = 0.3f;
    prop->AddComponent<Rigidbody>();
    w.Run(0.6f);
    EXPECT_FALSE(crawler->activeSelf());
    ASSERT_NE(w.world.Find("CrawlVolume"), nullptr);

    w.capsule->SetEnabled(true);  // both of the player's colliders enter together
    w.PlacePlayer({0, 0, 5});
    w.Run(0.1f);
    EXPECT_TRUE(crawler->activeSelf());
    EXPECT_EQ(door->activeSelf(), !isDoor);
    EXPECT_EQ(w.world.Find("CrawlVolume"), nullptr) << "gone";
    crawler->SetActive(false);
    w.PlacePlayer({0, 0, -5});
    w.Run(0.1f);
    w.PlacePlayer({0, 0, 5});
    w.Run(0.1f);
    EXPECT_FALSE(crawler->activeSelf());
  }
}

}  // namespace
