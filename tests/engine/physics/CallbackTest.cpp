/*
 * Steps small physics scenes and checks which trigger and collision handlers run, how often and in
 * what order, and how bodies respond to impulses, teleports and switches between kinematic and
 * dynamic. ContactSpy components on both objects of a pair record their events as text, so a test
 * can compare the two sides. Handlers run while the world is stepped, so a change made from code
 * shows its effect only after the next Frames call.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ash::test {
namespace {

// A kinematic ball carried along x through a trigger box around the origin.
struct TriggerScene : PhysicsScene {
  // Members are initialised in declaration order, so each object exists before its spy is
  // attached. The box reaches 1 m from the origin and the ball's radius is 0.25, so they overlap
  // while the ball's |x| is below 1.25.
  GameObject* volume = Box("Volume", {0, 0, 0}, {2, 2, 2});
  GameObject* ball = world->CreateObject("Ball");
  ContactSpy* volumeSpy = volume->AddComponent<ContactSpy>();
  ContactSpy* ballSpy = ball->AddComponent<ContactSpy>();
  TriggerScene() {
    volume->GetComponent<Collider>()->isTrigger = true;
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    ball->AddComponent<Rigidbody>()->isKinematic = true;
    ball->transform().SetPosition({-3, 0, 0});
  }
  // One frame is one physics step here, so each call adds at most one event per spy.
  void MoveBall(float x) {
    ball->transform().SetPosition({x, 0, 0});
    Frames(1);
  }
};

TEST(Triggers, EnterOnceStayEveryStepExitOnLeaving) {
  TriggerScene s;
  s.MoveBall(-2);
  EXPECT_TRUE(s.volumeSpy->events.empty());
  s.MoveBall(-0.5f);
  s.MoveBall(0);
  s.MoveBall(0.5f);
  s.MoveBall(3);
  s.MoveBall(4);
  // At x = -2 the ball is still outside. The move to -0.5 gives the Enter, 0 and 0.5 a Stay each,
  // 3 the Exit, and 4 nothing. The step that enters reports no Stay as well.
  const std::vector<std::string> expected = {"TriggerEnter Ball", "TriggerStay Ball", "TriggerStay Ball",
                                             "TriggerExit Ball"};
  EXPECT_EQ(s.volumeSpy->events, expected);
  const std::vector<std::string> mirrored = {"TriggerEnter Volume", "TriggerStay Volume",
                                             "TriggerStay Volume", "TriggerExit Volume"};
  EXPECT_EQ(s.ballSpy->events, mirrored);
}

TEST(Triggers, StayComesEveryPhysicsStepNotEveryFrame) {
  TriggerScene s;
  s.MoveBall(0);
  s.volumeSpy->events.clear();
  s.Frames(1, 3 * kDt);  // a long frame: three fixed steps
  EXPECT_EQ(s.volumeSpy->Count("TriggerStay Ball"), 3);
  s.world->SetTimeScale(0);
  s.Frames(5);
  EXPECT_EQ(s.volumeSpy->Count("TriggerStay Ball"), 3);
  // At half speed four frames make up two fixed steps, which takes the count from 3 to 5.
  s.world->SetTimeScale(0.5f);
  s.Frames(4);
  EXPECT_EQ(s.volumeSpy->Count("TriggerStay Ball"), 5);
  s.world->SetTimeScale(1);
  s.Frames(1, 10.0f);  // a stall: the catch-up is capped
  EXPECT_EQ(s.volumeSpy->Count("TriggerStay Ball"), 5 + PhysicsWorld::kMaxStepsPerFrame);
}

// Neither object has a Rigidbody, so although they overlap from the start, no event is expected.
TEST(Triggers, StaticCollidersDoNotTriggerEachOther) {
  PhysicsScene s;
  GameObject* volume = s.Box("Volume", {0, 0, 0}, {2, 2, 2});
  volume->GetComponent<Collider>()->isTrigger = true;
  auto* spy = volume->AddComponent<ContactSpy>();
  s.Box("Crate", {0, 0, 0}, {1, 1, 1});
  s.Frames(3);
  EXPECT_TRUE(spy->events.empty());
}

// Disabling gives no Exit, so the pair is simply forgotten and enabling the collider again counts
// as a new Enter.
TEST(Triggers, DisablingAColliderInsideEndsThePairSilently) {
  TriggerScene s;
  s.MoveBall(0);
  s.ball->GetComponent<Collider>()->SetEnabled(false);
  s.Frames(2);
  s.ball->GetComponent<Collider>()->SetEnabled(true);
  s.Frames(1);
  const std::vector<std::string> expected = {"TriggerEnter Ball", "TriggerEnter Ball"};
  EXPECT_EQ(s.volumeSpy->events, expected);
  s.world->Destroy(s.ball);  // gone at the end of this frame, after its physics step
  s.Frames(3);
  // Of the three frames only the first still had the ball in its physics step, hence a single
  // Stay.
  EXPECT_EQ(s.volumeSpy->Count("TriggerStay Ball"), 1);
  EXPECT_EQ(s.volumeSpy->Count("TriggerExit Ball"), 0);
}

class Thrower : public Behaviour {
 public:
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

// The thrower sits between two spies on the same object. The later one must still be called, and
// so must the spy on the ball, while the exception ends up in the log.
TEST(Triggers, AThrowingHandlerStopsOnlyItself) {
  TriggerScene s;
  s.volume->AddComponent<Thrower>();
  auto* late = s.volume->AddComponent<ContactSpy>();
  LogCapture log;
  s.MoveBall(0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(late->Count("TriggerEnter Ball"), 1);
  EXPECT_EQ(s.ballSpy->Count("TriggerEnter Volume"), 1);
}

TEST(Triggers, HandlersOfDisabledBehavioursAreSkipped) {
  TriggerScene s;
  s.volumeSpy->SetEnabled(false);
  s.MoveBall(0);
  EXPECT_TRUE(s.volumeSpy->events.empty());
  EXPECT_EQ(s.ballSpy->Count("TriggerEnter Volume"), 1);
}

// A 2 kg crate with 0.5 m sides, starting with its centre at y = 2. Lying on the floor its centre
// is at 0.25, the height the tests take as landed.
struct DropScene : PhysicsScene {
  GameObject* floor = Floor();
  ContactSpy* floorSpy = floor->AddComponent<ContactSpy>();
  GameObject* crate = world->CreateObject("Crate");
  Rigidbody* body = crate->AddComponent<Rigidbody>();
  ContactSpy* crateSpy = crate->AddComponent<ContactSpy>();
  DropScene() {
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    crate->transform().SetPosition({0, 2, 0});
    body->mass = 2;
  }
};

TEST(Rigidbodies, AThrownBodyFallsAndHitsTheFloor) {
  DropScene s;
  s.body->AddImpulse({6, 0, 0});  // 2 kg: 3 m/s sideways at once
  s.Frames(1);
  EXPECT_NEAR(s.body->velocity().x, 3.0f, 0.05f);
  EXPECT_LT(s.body->velocity().y, 0);
  s.Frames(90);
  EXPECT_NEAR(s.crate->transform().position().y, 0.25f, 0.05f);
  EXPECT_GT(s.crate->transform().position().x, 0.5f);
  EXPECT_EQ(s.crateSpy->Count("CollisionEnter Floor"), 1);
  EXPECT_EQ(s.floorSpy->Count("CollisionEnter Crate"), 1);
  EXPECT_GT(s.crateSpy->Count("CollisionStay Floor"), 10);
  // The first collision recorded is the landing, so its relative velocity still holds the speed of
  // the fall.
  const Collision& impact = s.crateSpy->collisions.front();
  EXPECT_EQ(impact.collider().gameObject().name(), "Floor");
  EXPECT_GT(impact.relativeVelocity.Length(), 4.0f);  // it fell about 1.75 m
  ASSERT_FALSE(impact.contacts.empty());
  EXPECT_GT(impact.contacts[0].normal.y, 0.9f);  // from the floor toward the crate
  EXPECT_NEAR(impact.contacts[0].point.y, 0.0f, 0.05f);
}

TEST(Rigidbodies, KinematicBodiesHoldStillUntilSwitchedToDynamic) {
  DropScene s;
  s.body->isKinematic = true;
  s.body->AddImpulse({0, 50, 0});  // ignored while kinematic
  s.Frames(30);
  EXPECT_FLOAT_EQ(s.crate->transform().position().y, 2.0f);
  s.body->isKinematic = false;  // as the player's body drops at death
  // The impulse must be dropped, not saved up: 50 / 2 kg would be 25 m/s upward, and the crate
  // would still be high in the air after these 90 frames.
  s.Frames(90);
  EXPECT_NEAR(s.crate->transform().position().y, 0.25f, 0.05f);
}

TEST(Rigidbodies, GravityOffAndTeleportFromCode) {
  DropScene s;
  s.body->useGravity = false;
  s.Frames(30);
  EXPECT_FLOAT_EQ(s.crate->transform().position().y, 2.0f);
  s.body->useGravity = true;
  // A position set from code has to win over the body's own simulated one. The crate was at rest,
  // so a single step lowers it only slightly, within the 0.1 m allowed below.
  s.crate->transform().SetPosition({3, 5, 0});
  s.Frames(1);
  EXPECT_NEAR(s.crate->transform().position().x, 3.0f, 1e-3f);
  EXPECT_LT(s.crate->transform().position().y, 5.0f);
  EXPECT_GT(s.crate->transform().position().y, 4.9f);
}

TEST(Rigidbodies, ASpinningBodyWritesItsRotationBackToItsObject) {
  DropScene s;
  s.body->useGravity = false;
  // Drag would slow the spin and leave it short of the expected 85.9 degrees, and with gravity off
  // no floor contact can disturb it.
  s.body->angularDrag = 0;
  s.body->SetAngularVelocity({0, 1.5f, 0});  // rad/s about up
  s.Frames(60);
  // 1.5 rad in a second, turning +z toward +x.
  const float expected = 1.5f * 180 / 3.14159265f;
  EXPECT_NEAR(Angle(s.crate->transform().rotation(), Quat::AngleAxis(expected, Vec3::Up())), 0, 0.5f);
  EXPECT_NEAR(s.crate->transform().position().y, 2.0f, 1e-3f) << "turning in place";
}

TEST(Rigidbodies, AnImpulseRightAfterActivationIsKept) {
  // A dropped tool: activated, placed, and thrown in the same frame.
  DropScene s;
  s.crate->SetActive(false);
  s.Frames(5);
  s.crate->SetActive(true);
  s.crate->transform().SetPosition({0, 3, 0});
  // No step runs between activation and this call, so the impulse must reach a body that has only
  // just come back; 7 / 2 kg gives the 3.5 m/s expected.
  s.body->AddImpulse({0, 0, 7});
  s.Frames(1);
  EXPECT_NEAR(s.body->velocity().z, 3.5f, 0.05f);
}

TEST(Rigidbodies, KinematicBodiesReportContactsWithStaticColliders) {
  PhysicsScene s;
  s.Floor();
  GameObject* player = s.world->CreateObject("Player");
  player->AddComponent<BoxCollider>();
  player->AddComponent<Rigidbody>()->isKinematic = true;
  auto* spy = player->AddComponent<ContactSpy>();
  player->transform().SetPosition({0, 0.5f, 0});
  s.Frames(3);
  // Three frames give one Enter and then two Stays, the same pattern as for triggers.
  EXPECT_EQ(spy->Count("CollisionEnter Floor"), 1);
  EXPECT_EQ(spy->Count("CollisionStay Floor"), 2);
}

TEST(IgnoreCollision, StopsContactsBetweenThePair) {
  DropScene s;
  // The pair is set as crate and floor but queried as floor and crate, since the order must not
  // matter.
  s.physics().IgnoreCollision(*s.crate->GetComponent<Collider>(), *s.floor->GetComponent<Collider>());
  EXPECT_TRUE(
      s.physics().IsCollisionIgnored(*s.floor->GetComponent<Collider>(), *s.crate->GetComponent<Collider>()));
  s.Frames(90);
  EXPECT_LT(s.crate->transform().position().y, -2.0f);  // fell through
  EXPECT_TRUE(s.crateSpy->events.empty());
}

TEST(IgnoreCollision, StopsAContactAlreadyGoingOn) {
  DropScene s;
  s.Frames(90);
  ASSERT_GT(s.crateSpy->Count("CollisionStay Floor"), 0);
  s.physics().IgnoreCollision(*s.crate->GetComponent<Collider>(), *s.floor->GetComponent<Collider>());
  // Cleared after the call, so only events from later steps count: neither a Stay nor an Exit may
  // follow. The resting crate must also start to fall again.
  s.crateSpy->events.clear();
  s.Frames(60);
  EXPECT_TRUE(s.crateSpy->events.empty());
  EXPECT_LT(s.crate->transform().position().y, -0.5f);
}

}  // namespace
}  // namespace ash::test
