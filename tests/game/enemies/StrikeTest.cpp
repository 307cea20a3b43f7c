// The hunters' strike volumes: the mother's blows while the player stands in hers, the
// old woman's plain blow per entry and her killing strike.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "game/enemies/HitFlyMom.h"
#include "game/enemies/HitFlyMom1.h"
#include "game/player/DropItems.h"
#include "game/player/FollowTransform.h"
#include "game/player/InventoryController.h"
#include "tests/game/enemies/StalkerWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

AnimationClipPtr Clip(const std::string& name, const std::string& path) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->AddEulerTrack(path, {{0.0f, Vec3{0, 0, 0}}, {0.2f, Vec3{3, 0, 0}}, {0.4f, Vec3{0, 0, 0}}});
  return clip;
}

AudioClipPtr Sound(const std::string& name) {
  return AudioClip::FromSamples(std::vector<float>(8000, 0.1f), 8000, 1, name);
}

struct StrikeWorld : StalkerWorld {
  explicit StrikeWorld(int level) : StalkerWorld(level, false) {
    shake = player->AddComponent<Animation>();
    shake->playAutomatically = false;
    shake->AddClip(Clip("CameraHit", "Camera"));

    // The mother's volume stands on its own, 6 m ahead of the player's start.
    GameObject* v = world.CreateObject("MomStrike");
    v->transform().SetPosition({0, 1, 6});
    auto* box = v->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1.5f, 2, 1.5f};
    blowSound = v->AddComponent<AudioSource>();
    blowSound->playOnAwake = false;
    blowSound->clip = Sound("blow");
    mother = v->AddComponent<HitFlyMom>();
    mother->GameController = controllerObject;
    mother->Shake = shake;
    mother->isBat = true;

    // The old woman's volume is on her own object, with her voice.
    auto* vbox = vorna.object->AddComponent<BoxCollider>();
    vbox->isTrigger = true;
    vbox->size = {1.2f, 2, 1.2f};
    vbox->center = {0, 1, 0};
    voice = vorna.object->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    vorna.anim->AddClip(Clip("Hit", "Body"));
    look = &world.CreateObject("LookAt")->transform();
    look->SetPosition({-10, 1.5f, 10});
    old = vorna.object->AddComponent<HitFlyMom1>();
    old->GameController = controllerObject;
    old->Shake = shake;
    old->Vorna = vorna.ai;
    old->Ilvane = stalker;
    old->VornaAnim = vorna.anim;
    for (GameObject* o : ui) old->UI.emplace_back(o);
    old->Player = player;
    old->Hit = Sound("hit");
    old->Jumpscare = Sound("jumpscare");
    old->Look = look;

    // What the player carries: the crowbar, thrown from in front of the camera.
    GameObject* hands = world.CreateObject("Hands", player);
    inventory = hands->AddComponent<InventoryController>();
    inventory->DropText = world.CreateObject("DropText", hands);
    inventory->BensinHand = world.CreateObject("BensinHand", hands);
    inventory->CrowbarHand = world.CreateObject("CrowbarHand", hands);
    GameObject* hand = world.CreateObject("Hand", hands);
    auto* follow = hand->AddComponent<FollowTransform>();
    follow->SetEnabled(false);  // DropItems enables it
    follow->goFollow = &camera->gameObject();
    follow->Player = player;
    GameObject* drop = world.CreateObject("DropPoint", &camera->gameObject());
    drop->transform().SetLocalPosition({0, 0, 0.6f});
    crowbar = world.CreateObject("Crowbar");
    crowbar->AddComponent<BoxCollider>()->size = {0.05f, 0.05f, 0.7f};
    crowbar->AddComponent<Rigidbody>();
    crowbar->SetActive(false);
    dropItems = controllerObject->AddComponent<DropItems>();
    dropItems->Inventory = inventory;
    dropItems->Camera = camera;
    dropItems->Hand = hand;
    dropItems->DropPoint = &drop->transform();
  }
  void CarryCrowbar() {
    inventory->HaveCrowbar = true;
    dropItems->TakedObject = crowbar;
  }
  // Health that neither regenerates (above the ceiling) nor runs out.
  void PlentyOfHealth() { health->currentHealth = 1000; }
  // Keeps her sight of the player as set, whatever her eye would say.
  void OldWomanSees(bool sees) { vorna.ai->isPlayerVisible = sees; }

  Animation* shake = nullptr;
  AudioSource* blowSound = nullptr;
  HitFlyMom* mother = nullptr;
  AudioSource* voice = nullptr;
  Transform* look = nullptr;
  HitFlyMom1* old = nullptr;
  InventoryController* inventory = nullptr;
  DropItems* dropItems = nullptr;
  GameObject* crowbar = nullptr;
};

struct StrikeLevel {
  int level;
  float period, damage;
};
const StrikeLevel kRows[] = {
    {1, 0.5f, 7.5f}, {2, 0.35f, 17.5f}, {3, 0.27f, 25}, {4, 0.25f, 42.5f}, {7, 0.5f, 7.5f}};

// Frames in which health dropped, and by how much each time.
struct Blows {
  std::vector<float> times, amounts;
};
Blows Watch(StrikeWorld& w, float seconds) {
  Blows b;
  float t = 0;
  for (float last = w.health->currentHealth; t < seconds; t += kFrame) {
    w.Frame();
    if (w.health->currentHealth < last) {
      b.times.push_back(t);
      b.amounts.push_back(last - w.health->currentHealth);
    }
    last = w.health->currentHealth;
  }
  return b;
}

TEST(MotherStrike, BlowsComeAtTheLevelsPeriodAndDamageWhileThePlayerStandsInside) {
  for (const StrikeLevel& row : kRows) {
    SCOPED_TRACE(row.level);
    StrikeWorld w(row.level);
    w.Run(0.2f);
    w.PlentyOfHealth();
    w.PlacePlayer({0, 0, 6});
    const Blows b = Watch(w, 3);
    ASSERT_FALSE(b.times.empty());
    EXPECT_LE(b.times.front(), row.period + 2 * kFrame) << "the first blow ends the running wait";
    for (float a : b.amounts) EXPECT_FLOAT_EQ(a, row.damage);
    for (size_t i = 1; i < b.times.size(); ++i)
      EXPECT_NEAR(b.times[i] - b.times[i - 1], row.period, 1.5f * kFrame);
    EXPECT_EQ(w.mother->Wait, row.period);
    // Each blow shakes the camera and sounds the volume.
    const float before = w.health->currentHealth;
    ASSERT_TRUE(w.RunUntil(1, [&] { return w.health->currentHealth < before; }));
    EXPECT_TRUE(w.shake->IsPlaying("CameraHit"));
    EXPECT_TRUE(w.blowSound->isPlaying());
  }
}

TEST(MotherStrike, NoBlowsOutsideWithoutIsBatOrAfterThePlayerLeaves) {
  struct Case {
    const char* what;
    bool isBat;
    bool leaves;
    bool blowsAtTheEnd;
  };
  const Case cases[] = {
      {"standing inside", true, false, true},
      {"isBat false", false, false, false},
      {"left the volume", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrikeWorld w(4);
    w.mother->isBat = c.isBat;
    w.Frame();
    w.PlentyOfHealth();
    w.PlacePlayer({0, 0, 6});
    w.Run(1);
    if (c.leaves) w.PlacePlayer({0, 0, 0});
    w.Run(0.1f);
    EXPECT_EQ(!Watch(w, 1).times.empty(), c.blowsAtTheEnd);
  }
}

TEST(OldWomanStrike, APlainVolumeDealsOneBlowPerEntry) {
  for (const StrikeLevel& row : kRows) {
    SCOPED_TRACE(row.level);
    StrikeWorld w(row.level);
    w.Frame();
    // She stands still: the churn of a chase around him would make entries of its own.
    w.vorna.ai->SetEnabled(false);
    w.vorna.agent->speed = 0;
    w.PlentyOfHealth();
    w.PlacePlayer({-10, 0, 10});
    Blows b = Watch(w, 1.5f);
    ASSERT_EQ(b.amounts.size(), 1u) << "however long he stays";
    EXPECT_FLOAT_EQ(b.amounts[0], row.damage);
    w.PlacePlayer({0, 0, 0});
    w.Run(0.2f);
    w.PlacePlayer({-10, 0, 10});
    EXPECT_EQ(Watch(w, 0.5f).amounts.size(), 1u) << "a new entry";
  }
}

// Only an entry while she sees the player strikes; staying in does not retry.
TEST(OldWomanStrike, TheKillingStrikeNeedsHerSightAtTheEntry) {
  StrikeWorld w(1);
  w.old->isBat = true;
  w.Frame();
  w.OldWomanSees(false);
  w.PlacePlayer({-10, 0, 10});
  w.Run(0.3f);
  w.OldWomanSees(true);
  w.Run(0.5f);
  EXPECT_FALSE(w.old->Died) << "staying inside does not retry";
  EXPECT_TRUE(w.fpc->enabled());
  w.PlacePlayer({0, 0, 0});
  w.Run(0.2f);
  w.OldWomanSees(true);
  w.PlacePlayer({-10, 0, 10});
  w.Frame();
  w.Frame();
  EXPECT_TRUE(w.old->Died);
}

TEST(OldWomanStrike, TheKillingStrikeStopsEverythingAtOnceAndKillsAfterPointEightEightSeconds) {
  StrikeWorld w(1);
  w.old->isBat = true;
  w.Frame();
  w.health->currentHealth = 77;
  w.fpc->speed = 5;
  w.CarryCrowbar();
  w.OldWomanSees(true);
  const float fov = w.mainCamera->fieldOfView;
  w.PlacePlayer({-10, 0, 10.2f});
  ASSERT_TRUE(w.RunUntil(0.2f, [&] { return w.old->Died; }));
  // At once, in the frame of the entry.
  for (GameObject* o : w.ui) EXPECT_FALSE(o->activeSelf()) << o->name();
  EXPECT_TRUE(w.health->VornaKilled);
  EXPECT_TRUE(w.crowbar->activeSelf()) << "the carried tool is thrown";
  EXPECT_FALSE(w.inventory->HaveCrowbar);
  EXPECT_FALSE(w.dropItems->TakedObject);
  EXPECT_FALSE(w.fpc->enabled());
  EXPECT_EQ(w.fpc->speed, 0);
  EXPECT_EQ(w.fpc->Sidespeed, 0);
  EXPECT_FALSE(w.fpc->isWalkingAnim);
  EXPECT_FALSE(w.vorna.ai->enabled());
  EXPECT_EQ(w.vorna.agent->speed, 0);
  EXPECT_TRUE(w.vorna.anim->IsPlaying("Hit"));
  EXPECT_EQ(w.voice->clip->name(), "jumpscare");
  EXPECT_LT(w.mainCamera->fieldOfView, fov);
  EXPECT_GT(w.mainCamera->fieldOfView, 45);
  EXPECT_LT(Angle(w.camera->forward(), w.look->position() - w.camera->position()), 0.5f);
  w.Frame();
  EXPECT_EQ(w.world.Find("Ilvane"), nullptr) << "the stalker is gone";
  EXPECT_GT(w.crowbar->GetComponent<Rigidbody>()->velocity().Length(), 0.5f) << "in flight";
  EXPECT_TRUE(w.voice->isPlaying());

  ASSERT_TRUE(w.RunUntil(1, [&] { return w.health->currentHealth == 0; }));
  EXPECT_EQ(w.voice->clip->name(), "hit") << "the hit cuts the jump-scare";
  w.Frame();
  EXPECT_TRUE(w.health->Died);
  // With the stalker destroyed the death still runs to the menu.
  w.Run(6.1f);
  EXPECT_EQ(w.world.SceneName(), "Menu") << w.world.LastLoadError();
}

// Dead is dead: a body at rest in a volume, or one a volume walks into, takes no blow,
// no shake and no sound, and no killing strike starts.
TEST(Strikes, ADeadPlayerIsStruckNoMore) {
  struct Case {
    const char* what;
    bool killing;
    Vec3 at;
  };
  const Case cases[] = {
      {"the mother's volume", false, {0, 0, 6}},
      {"the old woman's plain volume", false, {-10, 0, 10}},
      {"the old woman's killing volume", true, {-10, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrikeWorld w(4);
    w.old->isBat = c.killing;
    w.Frame();
    w.vorna.ai->SetEnabled(false);
    w.vorna.agent->speed = 0;
    w.health->currentHealth = 0.5f;
    w.Frame();
    ASSERT_TRUE(w.health->Died);
    w.health->currentHealth = 50;  // a blow would show
    w.OldWomanSees(true);
    w.PlacePlayer(c.at);
    EXPECT_TRUE(Watch(w, 1.5f).times.empty());
    EXPECT_FALSE(w.shake->IsPlaying("CameraHit"));
    EXPECT_FALSE(w.blowSound->isPlaying());
    EXPECT_FALSE(w.voice->isPlaying());
    EXPECT_FALSE(w.old->Died) << "no jump-scare after the game over";
  }
}

}  // namespace
