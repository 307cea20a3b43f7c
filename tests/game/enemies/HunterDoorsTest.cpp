// Hunters at doors (the probe, BreakDoor and walking on) and the mother's attack with
// her blood overlay.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "game/house/openable/OpenCloseObjects.h"
#include "tests/game/enemies/StalkerWorld.h"

using namespace ash;
using namespace hunters_test;

namespace {

// A door across the way at z = 4: it swings out of the way (up) when its clip plays.
struct Door {
  GameObject* object;
  OpenCloseObjects* openable;
  Animation* anim;
  int Opened() const { return openings; }
  int openings = 0;
};

Door MakeDoor(World& world, Vec3 at, bool broken = false) {
  Door d{};
  d.object = world.CreateObject("Door");
  d.object->SetTag("OHdoorOpen");
  d.object->transform().SetPosition(at);
  d.object->AddComponent<BoxCollider>()->size = {1.6f, 2.2f, 0.1f};
  d.anim = d.object->AddComponent<Animation>();
  d.anim->playAutomatically = false;
  auto open = std::make_shared<AnimationClip>();
  open->name = "lodaUt";
  open->AddPositionTrack("", {{0.0f, at}, {0.3f, at + Vec3{0, 3, 0}}});
  d.anim->AddClip(open);
  auto* sound = d.object->AddComponent<AudioSource>();
  sound->playOnAwake = false;
  d.openable = d.object->AddComponent<OpenCloseObjects>();
  d.openable->isBroked = broken;
  return d;
}

// Her door ray at door height, along the way she faces.
void RayAtDoorHeight(World& world, GameObject* hunter, Ref<GameObject>& momRay) {
  GameObject* ray = world.CreateObject("MomRay", hunter);
  ray->transform().SetLocalPosition({0, 1.2f, 0.25f});
  momRay = ray;
}

struct Twin {
  const char* name;
  bool mother;
  float delay;
};
const Twin kTwins[] = {{"old woman", false, 2.0f}, {"mother", true, 2.5f}};

struct DoorRun {
  HunterWorld w;
  Door door;
  NavMeshAgent* agent = nullptr;
  Animation* anim = nullptr;
  EnemyAIMom* mom = nullptr;
  GameObject* ray = nullptr;  // MomRay
  // goal: her one waypoint, beyond the door by default.
  explicit DoorRun(const Twin& t, bool broken = false, Vec3 goal = {0, 0, 9}) {
    Transform* beyond = w.AddWaypoint(goal);
    w.PlacePlayer({12, 0, -12});
    door = MakeDoor(w.world, {0, 1.1f, 4}, broken);
    if (t.mother) {
      MomRig r = w.AddMom({0, 0, 0}, {beyond});
      RayAtDoorHeight(w.world, r.object, r.ai->MomRay);
      agent = r.agent;
      anim = r.anim;
      mom = r.ai;
      ray = r.ai->MomRay.Get();
    } else {
      VornaRig r = w.AddVorna({0, 0, 0}, {beyond});
      RayAtDoorHeight(w.world, r.object, r.ai->MomRay);
      agent = r.agent;
      anim = r.anim;
      ray = r.ai->MomRay.Get();
    }
  }
  bool DoorOpening() const { return door.anim->IsPlaying("lodaUt"); }
};

TEST(HunterDoors, SheStopsAtATaggedDoorAndOpensItAfterHerDelay) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    DoorRun r(t);
    // Walking there, then stopped by the door.
    ASSERT_TRUE(r.w.RunUntil(8, [&] { return r.agent->speed == 0; }));
    const double met = r.w.world.time().time;
    EXPECT_FALSE(r.DoorOpening());
    if (t.mother) {
      EXPECT_TRUE(r.anim->IsPlaying("attack"));
      EXPECT_FALSE(r.anim->IsPlaying("Walk"));
    }
    ASSERT_TRUE(r.w.RunUntil(4, [&] { return r.DoorOpening(); }));
    EXPECT_NEAR(r.w.world.time().time - met, t.delay, 2 * kFrame);
    EXPECT_EQ(r.agent->speed, 2);
    if (t.mother) {
      EXPECT_FALSE(r.anim->IsPlaying("attack"));
    }
    // She walks on to her waypoint beyond it.
    EXPECT_TRUE(r.w.RunUntil(3, [&] { return Speed(r.agent) > 1; }));
    EXPECT_TRUE(r.w.RunUntil(8, [&] { return r.agent->transform().position().z > 8; }));

    // Closed again behind her and met on her way back: she opens it no more.
    r.door.object->transform().SetPosition({0, 1.1f, 4});
    r.agent->SetDestination({0, 0, -2});
    const bool wasOpen = r.door.openable->isOpen;
    r.w.Run(6);
    EXPECT_EQ(r.door.openable->isOpen, wasOpen) << "once per door per hunter";
    EXPECT_LT(r.agent->transform().position().z, 0) << "she walked through it";
  }
}

// Her ray meets the door beyond the goal she walks to, and goes on meeting it while she
// stands there facing it; she is not going through it, so it neither stops her nor is
// opened.
TEST(HunterDoors, ADoorAheadThatHerPathDoesNotGoThroughIsLeftAlone) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    const Vec3 goal{0, 0, 2.6f};
    DoorRun r(t, false, goal);
    bool stopped = false;
    int framesMeetingIt = 0;
    for (float s = 0; s < 8; s += kFrame) {
      r.w.Frame();
      stopped |= r.agent->speed == 0;
      const Transform& ray = r.ray->transform();
      RaycastHit hit;
      if (r.w.world.GetSystem<PhysicsWorld>()->Raycast(ray.position(), ray.forward(), 4, &hit) &&
          &hit.gameObject() == r.door.object)
        ++framesMeetingIt;
    }
    EXPECT_GT(framesMeetingIt, 5 * 60) << "her door ray met it";
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(r.DoorOpening());
    EXPECT_EQ(r.door.object->transform().position().y, 1.1f) << "never opened";
    EXPECT_LT(Flat(r.agent->transform().position(), goal), 0.8f) << "she got where she was going";
  }
}

TEST(HunterDoors, ADoorThatIsBrokedIsNeverTouched) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    DoorRun r(t, true);
    r.w.Frame();
    const bool isOpen = r.door.openable->isOpen;
    ASSERT_TRUE(r.w.RunUntil(10, [&] { return r.agent->transform().position().z > 8; })) << "walked past";
    EXPECT_FALSE(r.DoorOpening());
    r.w.Frame();
    EXPECT_EQ(r.door.openable->isOpen, isOpen);
  }
}

// The player opens the door while she waits at it: none of her BreakDoor calls finds
// it, and after the last she walks on and patrols again instead of standing for good.
TEST(HunterDoors, ADoorOpenedDuringHerWaitLetsHerWalkOn) {
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.name);
    DoorRun r(t);
    ASSERT_TRUE(r.w.RunUntil(8, [&] { return r.agent->speed == 0; }));
    r.w.Run(1);
    r.door.object->transform().SetPosition({0, 4.1f, 4});  // swung out of her way
    ASSERT_TRUE(r.w.RunUntil(t.delay + 1.5f, [&] { return r.agent->speed == 2; }));
    EXPECT_FALSE(r.DoorOpening()) << "she opened nothing";
    if (t.mother) {
      EXPECT_FALSE(r.anim->IsPlaying("attack"));
    }
    EXPECT_TRUE(r.w.RunUntil(8, [&] { return r.agent->transform().position().z > 8; })) << "walked on";
    EXPECT_GT(r.w.world.RunningSequenceCount(), 0u) << "her patrol runs again";
  }
}

struct AttackWorld : StalkerWorld {
  AttackWorld() : StalkerWorld(1, false) {
    mom.ai->GameController = controllerObject;
    GameObject* b = world.CreateObject("MomBlood");
    momBlood = b->AddComponent<Image>();
    momBlood->color = {0.5f, 0, 0, 0};
    mom.ai->MomBlood = momBlood;
    health->currentHealth = 1000;
  }
  Image* momBlood = nullptr;
};

TEST(MotherAttack, TheFirstFrameInReachPlaysAttackLaterFramesThickenHerOverlay) {
  AttackWorld w;
  w.Frame();
  w.health->currentHealth = 1000;
  const Vec3 mom = w.mom.object->transform().position();
  w.HunterWorld::PlacePlayer(PointAtExactDistance(mom, 2.25f));
  w.Frame();
  EXPECT_TRUE(w.mom.ai->seeplayer);
  EXPECT_TRUE(w.mom.ai->isAttacking);
  EXPECT_TRUE(w.mom.anim->IsPlaying("attack"));
  EXPECT_EQ(w.mom.ai->opacity2, 0) << "the first drain found isAttacking down";
  const float t0 = w.mom.anim->GetTime("attack");
  w.Frame();
  EXPECT_FLOAT_EQ(w.mom.ai->opacity2, 0.05f);
  EXPECT_FLOAT_EQ(w.momBlood->color.a, 0.05f);
  EXPECT_EQ(w.momBlood->color.r, 0.5f);
  w.Frame();
  EXPECT_FLOAT_EQ(w.mom.ai->opacity2, 0.1f);
  EXPECT_GT(w.mom.anim->GetTime("attack"), t0) << "kept playing, not restarted";
}

TEST(MotherAttack, SteppingBackLowersTheAttackAndRestoresTheWaitBounds) {
  AttackWorld w;
  w.Frame();
  w.health->currentHealth = 1000;
  const Vec3 mom = w.mom.object->transform().position();
  w.HunterWorld::PlacePlayer(PointAtExactDistance(mom, 2.25f));
  w.Run(0.5f);
  w.mom.ai->yenidenYolSecmeBeklemeMin = w.mom.ai->yenidenYolSecmeBeklemeMax = 0;
  w.mom.agent->speed = 0;  // she stays where she is: standing, nothing gives her a speed
  // 2.3 m or more: out of her reach.
  w.HunterWorld::PlacePlayer(PointAtExactDistance(w.mom.object->transform().position(), 2.3125f));
  w.Frame();
  EXPECT_FALSE(w.mom.ai->isAttacking);
  EXPECT_EQ(w.mom.ai->yenidenYolSecmeBeklemeMin, 2);
  EXPECT_EQ(w.mom.ai->yenidenYolSecmeBeklemeMax, 5);
  const float opacity = w.mom.ai->opacity2;
  w.HunterWorld::PlacePlayer({12, 0, -12});
  w.Run(1);
  EXPECT_EQ(w.mom.ai->opacity2, opacity) << "the drains stopped; the overlay keeps what it reached";
}

// Each drain step used to add a repeating Attack of its own.
TEST(MotherAttack, TenSecondsInReachLeaveOneRepeatingAttack) {
  AttackWorld w;
  w.Frame();
  w.health->currentHealth = 1000;
  w.HunterWorld::PlacePlayer(PointAtExactDistance(w.mom.object->transform().position(), 1.5f));
  w.Run(10);
  EXPECT_GT(w.mom.ai->opacity2, 1) << "many drain steps ran";
  w.HunterWorld::PlacePlayer({12, 0, -12});
  w.mom.ai->SetEnabled(false);
  w.mom.agent->speed = 0;
  w.Run(3);  // the one-shot Attacks have run
  EXPECT_EQ(w.world.ScheduledCallCount(), 1u);
}

TEST(MotherAttack, WithNoHealthLeftNoDrainStepChangesTheOverlay) {
  AttackWorld w;
  w.Frame();
  // Health's death steps would switch her off, and a switched-off mother attacks no
  // more: only the drain's own test of the health is looked at here.
  w.health->SetEnabled(false);
  w.health->currentHealth = 0;
  w.HunterWorld::PlacePlayer(PointAtExactDistance(w.mom.object->transform().position(), 2.0f));
  w.Run(1);
  EXPECT_TRUE(w.mom.ai->isAttacking || w.mom.anim->IsPlaying("attack"));
  EXPECT_EQ(w.mom.ai->opacity2, 0);
}

}  // namespace
