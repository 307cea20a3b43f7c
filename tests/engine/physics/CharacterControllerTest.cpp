#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace ash::test {
namespace {

// The player's object as the house sets it up: controller, capsule, kinematic body.
struct WalkScene : PhysicsScene {
  GameObject* floor = Floor();
  GameObject* player = world->CreateObject("Player");
  CharacterController* cc = player->AddComponent<CharacterController>();
  WalkScene() {
    cc->radius = 0.4f;
    cc->height = 1.8f;
    cc->center = {0, 0.9f, 0};
    cc->stepOffset = 0.3f;
    // Off while the controller walks; enabled when the body drops at death.
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    capsule->SetEnabled(false);
    player->AddComponent<Rigidbody>()->isKinematic = true;
    Place({0, 0, 0});
  }
  void Place(Vec3 feet) {
    player->transform().SetPosition(feet);
    cc->Move({0, -0.01f, 0});
  }
  Vec3 Feet() const { return player->transform().position(); }
  // Walks with gravity like the movement component: velocity in m/s for seconds.
  void Walk(Vec3 velocity, float seconds) {
    float vy = 0;
    for (float t = 0; t < seconds; t += kDt) {
      cc->Move(Vec3{velocity.x, vy, velocity.z} * kDt);
      vy = cc->isGrounded() ? 0 : vy - 9.81f * kDt;
      world->Step(kDt);
    }
  }
  // Deepest penetration of the controller's capsule into any solid static box, metres.
  float Penetration() {
    float worst = 0;
    Vec3 c = Feet() + cc->center;
    for (GameObject* root : world->Roots()) {
      auto* box = root->GetComponent<BoxCollider>();
      if (!box || root == player) continue;
      Transform& t = root->transform();
      Vec3 local = t.rotation().Inverse() * (c - t.position());
      Vec3 half = Scale(box->size, t.lossyScale()) * 0.5f;
      // Distance from the capsule's segment to the box, checked at a few points.
      for (float dy = -(cc->height / 2 - cc->radius); dy <= cc->height / 2 - cc->radius + 1e-4f;
           dy += 0.05f) {
        Vec3 p = local + t.rotation().Inverse() * Vec3{0, dy, 0};
        Vec3 q{std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y),
               std::clamp(p.z, -half.z, half.z)};
        float d = Distance(p, q);
        bool inside = q == p;
        float pen = inside ? cc->radius + std::min({half.x - std::abs(p.x), half.y - std::abs(p.y),
                                                    half.z - std::abs(p.z)})
                           : cc->radius - d;
        worst = std::max(worst, pen);
      }
    }
    return worst;
  }
};

TEST(CharacterController, StandsOnTheFloor) {
  WalkScene s;
  s.Walk({}, 0.5f);
  EXPECT_TRUE(s.cc->isGrounded());
  EXPECT_NEAR(s.Feet().y, 0.0f, 0.03f);
}

TEST(CharacterController, SlidesAlongAWallWithoutEnteringIt) {
  WalkScene s;
  s.Box("Wall", {0, 1.5f, 1.0f}, {10, 3, 0.2f});
  s.Walk({1.5f, 0, 3}, 1.0f);  // into the wall at an angle
  EXPECT_LE(s.Feet().z, 0.9f - 0.4f + 0.01f);
  EXPECT_GT(s.Feet().z, 0.4f);
  EXPECT_NEAR(s.Feet().x, 1.5f, 0.2f);  // kept the motion along the wall
  EXPECT_LT(s.Penetration(), 0.01f);
  EXPECT_TRUE(s.cc->collisionFlags() & kCollidedSides);
}

TEST(CharacterController, ClimbsSmallStepsOnly) {
  struct Case {
    float step;
    bool climbs;
  } cases[] = {{0.15f, true}, {0.28f, true}, {0.5f, false}};
  for (const Case& c : cases) {
    WalkScene s;
    s.Box("Step", {0, c.step / 2, 3}, {4, c.step, 2});
    s.Walk({0, 0, 2}, 2.0f);
    if (c.climbs) {
      EXPECT_NEAR(s.Feet().y, c.step, 0.03f) << c.step;
      EXPECT_GT(s.Feet().z, 2.5f) << c.step;
      EXPECT_TRUE(s.cc->isGrounded()) << c.step;
    } else {
      EXPECT_NEAR(s.Feet().y, 0.0f, 0.03f) << c.step;
      EXPECT_LT(s.Feet().z, 2.0f - 0.39f) << c.step;
    }
  }
}

TEST(CharacterController, WalksThroughADoorwayWhoseLintelIsLowerThanHeadPlusStep) {
  WalkScene s;
  // Head at 1.8 m, step 0.3 m: the raised move would meet the 2.1 m lintel.
  s.Box("JambLeft", {-1.0f, 1.4f, 2}, {1.0f, 2.8f, 0.2f});
  s.Box("JambRight", {1.0f, 1.4f, 2}, {1.0f, 2.8f, 0.2f});
  s.Box("Lintel", {0, 2.45f, 2}, {1.0f, 0.7f, 0.2f});
  s.Walk({0, 0, 2}, 2.0f);
  EXPECT_GT(s.Feet().z, 3.5f);
  EXPECT_NEAR(s.Feet().y, 0.0f, 0.03f);
  EXPECT_LT(s.Penetration(), 0.01f);
}

TEST(CharacterController, FallsOffALedgeAndLandsGrounded) {
  WalkScene s;
  s.Box("Ledge", {0, 1, 0}, {2, 2, 2});
  s.Place({0, 2, 0});
  s.Walk({}, 0.2f);
  ASSERT_TRUE(s.cc->isGrounded());
  ASSERT_NEAR(s.Feet().y, 2.0f, 0.03f);
  bool leftTheGround = false;
  float vy = 0;
  for (int i = 0; i < 120; ++i) {
    s.cc->Move(Vec3{0, vy, 3} * kDt);
    vy = s.cc->isGrounded() ? 0 : vy - 9.81f * kDt;
    leftTheGround |= !s.cc->isGrounded();
    s.world->Step(kDt);
  }
  EXPECT_TRUE(leftTheGround);
  EXPECT_TRUE(s.cc->isGrounded());
  EXPECT_NEAR(s.Feet().y, 0.0f, 0.03f);
  EXPECT_GT(s.Feet().z, 3.0f);
}

TEST(CharacterController, WalksSlopesUpToTheLimit) {
  struct Case {
    float degrees;
    bool climbs;
  } cases[] = {{20, true}, {40, true}, {60, false}};
  for (const Case& c : cases) {
    WalkScene s;
    GameObject* ramp = s.Box("Ramp", {0, 0, 0}, {4, 0.2f, 20});
    // Tilted about x so that it rises toward +z, its near end under the floor.
    ramp->transform().SetEulerAngles({-c.degrees, 0, 0});
    ramp->transform().SetPosition({0, 0, 10 * std::cos(c.degrees * 3.14159265f / 180) + 1.0f});
    ramp->transform().Translate({0, 10 * std::sin(c.degrees * 3.14159265f / 180) - 0.1f, 0});
    s.Walk({0, 0, 2}, 3.0f);
    if (c.climbs)
      EXPECT_GT(s.Feet().y, 1.0f) << c.degrees;
    else
      EXPECT_LT(s.Feet().y, 0.35f) << c.degrees;
    EXPECT_LT(s.Penetration(), 0.02f) << c.degrees;
  }
}

TEST(CharacterController, ReportsStayingContactsEveryStep) {
  WalkScene s;
  s.floor->SetTag("House");
  s.Box("Rug", {3, -0.45f, 0}, {2, 1, 2});  // slightly higher floor patch
  auto* spy = s.player->AddComponent<ContactSpy>();
  auto* floorSpy = s.floor->AddComponent<ContactSpy>();
  s.Walk({}, 0.5f);
  int stays = spy->Count("CollisionStay Floor");
  EXPECT_GE(stays, 25);
  EXPECT_EQ(spy->Count("CollisionEnter Floor"), 1);
  EXPECT_EQ(floorSpy->Count("CollisionEnter Player"), 1);
  ASSERT_FALSE(spy->collisions.empty());
  EXPECT_EQ(spy->collisions.back().gameObject().tag(), "House");
  EXPECT_GT(spy->collisions.back().contacts.at(0).normal.y, 0.9f);
  s.Walk({2, 0, 0}, 2.0f);
  EXPECT_GT(spy->Count("CollisionStay Rug"), 10);
}

TEST(CharacterController, WalkingThroughATriggerReportsEnterStayExitToBoth) {
  // A strike volume carried by a hunter that has no body of its own.
  WalkScene s;
  GameObject* volume = s.Box("Strike", {0, 1, 3}, {1, 2, 1});
  volume->GetComponent<Collider>()->isTrigger = true;
  auto* volumeSpy = volume->AddComponent<ContactSpy>();
  auto* playerSpy = s.player->AddComponent<ContactSpy>();
  s.Walk({0, 0, 3}, 2.5f);
  EXPECT_EQ(volumeSpy->Count("TriggerEnter Player"), 1);
  EXPECT_GT(volumeSpy->Count("TriggerStay Player"), 5);
  EXPECT_EQ(volumeSpy->Count("TriggerExit Player"), 1);
  EXPECT_EQ(playerSpy->Count("TriggerEnter Strike"), 1);
  volume->transform().SetPosition({0, 1, 7.5f});  // the hunter steps onto the player
  s.Frames(1);
  EXPECT_EQ(volumeSpy->Count("TriggerEnter Player"), 2);
}

TEST(CharacterController, ThePlayersBodyDropsToPhysicsAtDeath) {
  WalkScene s;
  s.Box("Ledge", {0, 0.5f, 0}, {2, 1, 2});
  s.Place({0, 1, 0});
  s.Walk({}, 0.2f);
  ASSERT_NEAR(s.Feet().y, 1.0f, 0.03f);
  // The death steps: capsule on, body dynamic; nothing moves the controller any more.
  s.player->GetComponent<CapsuleCollider>()->SetEnabled(true);
  s.player->GetComponent<Rigidbody>()->isKinematic = false;
  s.player->GetComponent<Rigidbody>()->AddImpulse({0, 0, 4});
  s.Frames(180);
  Vec3 p = s.Feet();
  EXPECT_GT(p.z, 1.0f);   // pushed off the ledge
  EXPECT_LT(p.y, 0.7f);   // and fell, not held up by its own controller capsule
  EXPECT_GT(p.y, -0.2f);  // onto the floor, not through it
}

TEST(CharacterController, IsPushedOutOfADoorThatSwingsIntoIt) {
  WalkScene s;
  GameObject* door = s.Box("Door", {0, 1, 2}, {2, 2, 0.1f});
  door->transform().SetPosition({0, 1, 0.3f});  // now overlaps the capsule
  s.cc->Move({});
  EXPECT_LT(s.Penetration(), 0.01f);
}

TEST(CharacterController, IgnoresNonFiniteMovesAndTriggers) {
  WalkScene s;
  s.Box("Volume", {0, 1, 2}, {2, 2, 1})->GetComponent<Collider>()->isTrigger = true;
  s.cc->Move({std::nanf(""), 0, 1});
  s.cc->Move({0, std::numeric_limits<float>::infinity(), 0});
  EXPECT_NEAR(s.Feet().z, 0.0f, 1e-4f);
  s.Walk({0, 0, 2}, 1.5f);
  EXPECT_GT(s.Feet().z, 2.5f);  // through the trigger
}

TEST(CharacterController, SeededRandomMovesNeverEndInsideAWall) {
  WalkScene s;
  // A room with a pillar, a corner, steps and a slope.
  s.Box("North", {0, 1.5f, 6}, {12, 3, 0.3f});
  s.Box("South", {0, 1.5f, -6}, {12, 3, 0.3f});
  s.Box("East", {6, 1.5f, 0}, {0.3f, 3, 12});
  s.Box("West", {-6, 1.5f, 0}, {0.3f, 3, 12});
  s.Box("Pillar", {2, 1.5f, 2}, {0.6f, 3, 0.6f});
  GameObject* corner = s.Box("Corner", {-3, 1.5f, 3}, {2, 3, 2});
  corner->transform().SetEulerAngles({0, 45, 0});
  s.Box("Step1", {3, 0.1f, -3}, {2, 0.2f, 2});
  s.Box("Step2", {3, 0.2f, -4}, {2, 0.4f, 1});
  GameObject* slope = s.Box("Slope", {-3, 0, -3}, {2, 0.2f, 4});
  slope->transform().SetEulerAngles({-35, 0, 0});
  Random rng(20261223);
  float vy = 0;
  for (int i = 0; i < 3000; ++i) {
    if (i % 30 == 0) vy = rng.Range(0, 5) < 1 ? 4.0f : vy;  // the odd jump
    float angle = rng.Range(0.0f, 6.2831853f);
    float speed = rng.Range(0.0f, 8.0f);
    s.cc->Move(Vec3{std::sin(angle) * speed, vy, std::cos(angle) * speed} * kDt);
    vy = s.cc->isGrounded() ? 0 : vy - 9.81f * kDt;
    if (i % 7 == 0) s.world->Step(kDt);
    Vec3 p = s.Feet();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "move " << i;
    ASSERT_LT(s.Penetration(), 0.02f) << "move " << i << " at " << p.x << "," << p.y << "," << p.z;
    ASSERT_GT(p.y, -0.05f) << "move " << i;
  }
}

}  // namespace
}  // namespace ash::test
