// The small behaviours: props that call the old woman, the random pick, the map, the
// sky, the looking head, the self-hiding message and the collision filter.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/house/AnimationLookAt.h"
#include "game/house/CollisinIgnorer.h"
#include "game/house/ObjectSounds.h"
#include "game/house/OpenCloseMap.h"
#include "game/house/RandomizedOP.h"
#include "game/house/SkyBoxMove.h"
#include "game/house/TextInactive.h"
#include "game/player/InventoryController.h"
#include "tests/support/Frames.h"

namespace ash::test {
namespace {

void RunFor(World& world, float seconds) {
  for (float t = 0; t < seconds - 1e-4f; t += kFrameTime) world.Step(kFrameTime);
}

// A floor tagged "House" with a navigation mesh, the old woman's pieces that a noise
// moves (her flag, her marker, her agent), an untagged table, and a prop above.
struct PropWorld {
  explicit PropWorld(bool withVorna) {
    GameObject* floor = world.CreateObject("Floor");
    floor->SetTag("House");
    // Half of the 0.2 m thickness puts the top face at y = 0, so heights in the drop cases are
    // heights above the floor.
    floor->transform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 0.2f, 20};
    NavBakeSettings bake;
    // The mesh is baked from the floor alone; the table and the vase are created later and take no
    // part in it. A failed bake throws, so no case runs without a mesh.
    bake.roots = {"/Floor"};
    if (Result<> baked = world.GetSystem<NavMeshSystem>()->Bake(bake); !baked)
      throw std::runtime_error(baked.error());

    table = world.CreateObject("Table");
    // Centre 0.4 plus half of 0.8 puts the table top at y = 0.8, under the vase dropped from 1.1.
    table->transform().SetPosition({4, 0.4f, 0});
    table->AddComponent<BoxCollider>()->size = {1, 0.8f, 1};

    vornaObject = world.CreateObject("Vorna");
    vornaObject->transform().SetPosition({-6, 0, -6});
    agent = vornaObject->AddComponent<NavMeshAgent>();
    vorna = vornaObject->AddComponent<EnemyAIVorna>();
    vorna->SetEnabled(false);  // only the fields a noise writes matter here
    vorna->navMeshAgent = agent;
    marker = world.CreateObject("VornaNoise");
    vorna->Object1 = &marker->transform();

    prop = world.CreateObject("Vase");
    prop->AddComponent<BoxCollider>()->size = {0.2f, 0.3f, 0.2f};
    prop->AddComponent<Rigidbody>();
    noise = prop->AddComponent<AudioSource>();
    noise->playOnAwake = false;
    // 4000 samples at 8000 Hz last 0.5 s. The sound is silent, and the test looks at isPlaying
    // instead of the samples.
    noise->clip = AudioClip::FromSamples(std::vector<float>(4000, 0.0f), 8000, 1, "clink");
    sounds = prop->AddComponent<ObjectSounds>();
    if (withVorna) sounds->Vorna = vorna;
  }

  World world;
  GameObject *table, *vornaObject, *marker, *prop;
  NavMeshAgent* agent;
  EnemyAIVorna* vorna;
  AudioSource* noise;
  ObjectSounds* sounds;
};

TEST(ObjectSounds, AHitOnTheHouseSoundsAndSendsTheOldWomanUntaggedFurnitureIsSilent) {
  struct Case {
    const char* what;
    Vec3 dropFrom;
    bool vornaSet, vornaShown, sounds, tellsHer;
  };
  const Case cases[] = {
      {"on the floor", {1, 0.6f, 1}, true, true, true, true},
      {"on the untagged table", {4, 1.1f, 0}, true, true, false, false},
      {"on the floor, no old woman set", {1, 0.6f, 1}, false, true, true, false},
      {"on the floor, the old woman hidden", {1, 0.6f, 1}, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropWorld w(c.vornaSet);
    if (!c.vornaShown) w.vornaObject->SetActive(false);
    w.prop->transform().SetPosition(c.dropFrom);
    bool played = false;
    for (int i = 0; i < 60; ++i) {
      w.world.Step(kFrameTime);
      // Gathered on each step, because the 0.5 s clip may have ended by the time the loop does.
      played |= w.noise->isPlaying();
    }
    EXPECT_EQ(played, c.sounds);
    EXPECT_EQ(w.vorna->Heared, c.tellsHer);
    // A hidden old woman still gets Heared set, but her marker and her agent's destination are
    // left unchecked in that case.
    if (c.tellsHer && c.vornaShown) {
      EXPECT_LT(Distance(w.marker->transform().position(), w.prop->transform().position()), 0.3f);
      EXPECT_LT(Distance(w.agent->destination(), Vec3{1, 0, 1}), 0.4f);
    }
  }
}

// Forty fixed seeds keep the run repeatable and give the reachable entries a chance to turn up.
// Startf keeps its default here, and picks of exactly {1, 2} show that the choice starts at entry
// 1 and includes the last one.
TEST(RandomizedOP, PicksFromStartfUpAndRefusesAStartfOutsideTheList) {
  std::set<int> picked;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    WorldOptions options;
    options.seed = seed;
    World world(options);
    GameObject* chooser = world.CreateObject("Chooser");
    auto* op = chooser->AddComponent<RandomizedOP>();
    std::vector<GameObject*> ops;
    for (int i = 0; i < 3; ++i) {
      ops.push_back(world.CreateObject("Op" + std::to_string(i)));
      // The entries start inactive, so one found active after the step must be the pick.
      ops.back()->SetActive(false);
      op->Ops.push_back(ops.back());
    }
    world.Step(kFrameTime);
    int active = 0;
    for (int i = 0; i < 3; ++i)
      if (ops[size_t(i)]->activeSelf()) {
        picked.insert(i);
        ++active;
      }
    EXPECT_EQ(active, 1);
  }
  EXPECT_EQ(picked, (std::set<int>{1, 2})) << "never entry 0";

  // With three entries, 3 is the first index past the end, 7 lies well past it and -1 before the
  // start. A refused Startf activates nothing; there is no fallback pick.
  for (int startf : {3, 7, -1}) {
    SCOPED_TRACE(startf);
    World world;
    auto* op = world.CreateObject("Chooser")->AddComponent<RandomizedOP>();
    op->Startf = startf;
    for (int i = 0; i < 3; ++i) {
      op->Ops.push_back(world.CreateObject("Op"));
      op->Ops.back()->SetActive(false);
    }
    LogCapture log;
    world.Step(kFrameTime);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Startf"));
    for (auto& o : op->Ops) EXPECT_FALSE(o->activeSelf());
  }
}

TEST(OpenCloseMap, TakingAToolClosesTheMapAndLocksItsButtonUntilDropped) {
  World world;
  GameObject* holder = world.CreateObject("Inventory");
  auto* inventory = holder->AddComponent<InventoryController>();
  inventory->DropText = world.CreateObject("DropText");
  inventory->BensinHand = world.CreateObject("BensinHand");
  inventory->CrowbarHand = world.CreateObject("CrowbarHand");
  GameObject* ui = world.CreateObject("MapButton");
  auto* button = ui->AddComponent<Button>();
  auto* map = ui->AddComponent<OpenCloseMap>();
  map->Inventory = inventory;
  map->MapButton = button;
  map->Map = world.CreateObject("Map");
  map->MapOn = world.CreateObject("MapOn");
  map->MapOff = world.CreateObject("MapOff");
  // Puts the three map objects into the closed state first, so that the check after OpenMap sees a
  // real change.
  map->CloseMap();
  world.Step(kFrameTime);

  map->OpenMap();
  EXPECT_TRUE(map->Map->activeSelf() && map->MapOn->activeSelf() && !map->MapOff->activeSelf());
  inventory->HaveCrowbar = true;  // taken
  world.Step(kFrameTime);         // HaveSomething follows; the map acts in the same frame or the next
  world.Step(kFrameTime);
  EXPECT_FALSE(map->Map->activeSelf());
  EXPECT_FALSE(map->MapOn->activeSelf());
  EXPECT_TRUE(map->MapOff->activeSelf());
  EXPECT_FALSE(button->interactable);
  inventory->Reset();  // dropped
  // The button follows HaveSomething, which itself follows the inventory's flags, so the release
  // gets two frames just as the lock did.
  world.Step(kFrameTime);
  world.Step(kFrameTime);
  EXPECT_TRUE(button->interactable);
}

// At 90 degrees a second a 0.1 s frame turns 9 degrees, so 40 frames reach 360 and 40 more return
// to 0. The exact comparisons after the loop leave no room for overshooting either end.
TEST(SkyBoxMove, TheSkySwingsFromZeroTo360AndBack) {
  World world;
  auto sky = std::make_shared<Material>();
  sky->shader = "sky";
  RenderSettings::Of(world).skybox = sky;
  auto* move = world.CreateObject("Sky")->AddComponent<SkyBoxMove>();
  move->rotationSpeed = 90;  // a quarter turn a second
  float highest = 0;
  bool turned = false;
  for (int i = 0; i < 80; ++i) {  // 8 s in frames of 0.1 s
    world.Step(0.1f);
    highest = std::max(highest, move->currentRotation);
    // The speed is positive again when the loop ends, so the negative stretch has to be noted
    // while it lasts.
    turned |= move->rotationSpeed < 0;
    // The fallback of -1 lies outside the 0 to 360 range, so a material without _Rotation cannot
    // pass as one at 0.
    EXPECT_EQ(sky->GetFloat("_Rotation", -1), move->currentRotation);
  }
  EXPECT_EQ(highest, 360);
  EXPECT_TRUE(turned);
  EXPECT_EQ(move->currentRotation, 0);
  EXPECT_GT(move->rotationSpeed, 0) << "turned again at 0";
  world.SetTimeScale(0);
  // One paused step runs before the angle is recorded, so the test asks for stillness from the
  // second paused frame on.
  world.Step(0.1f);
  const float paused = move->currentRotation;
  world.Step(0.1f);
  world.Step(0.1f);
  EXPECT_EQ(move->currentRotation, paused) << "still while paused";
}

TEST(AnimationLookAt, LooksUnderOneParentAndRestsUnderTheOther) {
  World world;
  GameObject* neck = world.CreateObject("MomHead");
  GameObject* free = world.CreateObject("MomHeadIndepent");
  GameObject* head = world.CreateObject("Head", neck);
  // Set before the first step, so that initialRotation picks it up. The 30 degrees keep the
  // resting pose well apart from the identity expected while looking, as the checks allow 0.5.
  head->transform().SetLocalRotation(Quat::FromEuler(0, 30, 0));
  auto* look = head->AddComponent<AnimationLookAt>();
  look->MomHead = &neck->transform();
  look->MomHeadIndepent = &free->transform();
  look->rotationSpeed = 5;
  look->lookAtTarget = &head->transform();  // the target at its own position
  look->isLook = true;
  world.Step(kFrameTime);
  EXPECT_EQ(head->transform().parent(), &free->transform());
  // The parent changes within one frame, but the rotation gets 120 more to come within half a
  // degree of its goal.
  for (int i = 0; i < 120; ++i) world.Step(kFrameTime);
  EXPECT_LT(Angle(head->transform().localRotation(), Quat::Identity()), 0.5f) << "zero direction: identity";

  look->isLook = false;
  for (int i = 0; i < 120; ++i) world.Step(kFrameTime);
  EXPECT_EQ(head->transform().parent(), &neck->transform());
  EXPECT_LT(Angle(head->transform().localRotation(), look->initialRotation), 0.5f);
  EXPECT_NEAR(Angle(look->initialRotation, Quat::Identity()), 30, 0.01f);
}

TEST(TextInactive, AMessageHidesTwoSecondsAfterItIsFirstShown) {
  World world;
  GameObject* message = world.CreateObject("Message");
  message->SetActive(false);
  message->AddComponent<TextInactive>();
  // A countdown from creation would hide the message 1 s after it is shown. Still seeing it at 1.9
  // s shows that the hidden second does not count, and 1.9 + 0.2 = 2.1 s is past the hide.
  RunFor(world, 1);
  message->SetActive(true);
  RunFor(world, 1.9f);
  EXPECT_TRUE(message->activeSelf());
  RunFor(world, 0.2f);
  EXPECT_FALSE(message->activeSelf());
}

TEST(CollisinIgnorer, AfterTheFirstTouchTheNamedLayersNoLongerCollide) {
  World world;
  world.SetLayerName(9, "Ghost");
  GameObject* ghostFloor = world.CreateObject("GhostFloor");
  ghostFloor->SetLayer(9);
  ghostFloor->transform().SetPosition({0, -0.1f, 0});
  auto* floorCollider = ghostFloor->AddComponent<BoxCollider>();
  floorCollider->size = {4, 0.2f, 4};
  GameObject* box = world.CreateObject("Box");
  // The floor's top is at y = 0 and the box's underside at 0.2, so the box falls freely before the
  // first touch.
  box->transform().SetPosition({0, 0.3f, 0});
  auto* boxCollider = box->AddComponent<BoxCollider>();
  boxCollider->size = {0.2f, 0.2f, 0.2f};
  box->AddComponent<Rigidbody>();
  auto* ignorer = box->AddComponent<CollisinIgnorer>();
  // This name belongs to no layer set up here; the test shows that it does not stop the second
  // name from taking effect.
  ignorer->IgnoreLayer = "NoSuchLayer";
  ignorer->IgnoreLayer2 = "Ghost";
  auto* physics = world.GetSystem<PhysicsWorld>();
  RunFor(world, 0.3f);
  EXPECT_TRUE(physics->IsCollisionIgnored(*boxCollider, *floorCollider));
  RunFor(world, 1.0f);
  // The floor reaches from 0 down to -0.2 and a box resting on it would stay near y = 0.1, so -0.5
  // means that it has passed right through.
  EXPECT_LT(box->transform().position().y, -0.5f) << "falls through after the first touch";
}

}  // namespace
}  // namespace ash::test
