// The fixed step: rigid body inputs in, poses out, then the contact and trigger
// events of the step, worked out first and delivered after.
#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

using phys::Body;
using phys::FromBt;
using phys::PairContact;
using phys::ToBt;

// Holds raw pointers together with the handles and ids taken when the event was built, because
// handlers of earlier events may destroy or re-register a collider before this one is delivered.
struct PhysicsWorld::Impl::StepEvent {
  enum class Type { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay } type;
  Collider* a;
  Collider* b;
  std::shared_ptr<ObjectHandle> ha, hb;
  uint64_t ida, idb;
  Collision forA, forB;  // collision events only
};

namespace {

using Event = PhysicsWorld::Impl::StepEvent;

// Resting contacts sit a little inside Bullet's margins; anything closer than this
// counts as touching.
constexpr float kContactSlop = 0.005f;

using PairIds = std::pair<uint64_t, uint64_t>;  // collider ids, smaller first

// Each string matches the Behaviour method that DeliverTo calls for the same type, so a new event
// type needs a case in both switches.
const char* NameOf(Event::Type t) {
  switch (t) {
    case Event::Type::TriggerEnter:
      return "OnTriggerEnter";
    case Event::Type::TriggerStay:
      return "OnTriggerStay";
    case Event::Type::TriggerExit:
      return "OnTriggerExit";
    case Event::Type::CollisionEnter:
      return "OnCollisionEnter";
    case Event::Type::CollisionStay:
      return "OnCollisionStay";
  }
  return "";
}

// After a step the solver has already taken out the approach speed: a ball that lands at 5 m/s may
// read close to 0. beforeStep therefore returns the velocity saved by ApplyRigidbodyInputs for
// dynamic bodies. Null, static and trigger bodies count as at rest.
Vec3 VelocityOf(const Body* b, bool beforeStep) {
  if (!b) return {};
  if (b->kind == Body::Kind::Controller)
    return static_cast<CharacterController*>(b->colliders[0])->velocity();
  if (auto* rb = b->rigid())
    return beforeStep && !b->kinematic ? b->preStepVelocity : FromBt(rb->getLinearVelocity());
  return {};
}

}  // namespace

// Enter, stay and exit, worked out before any handler runs: handlers may disable
// colliders or move objects. Leaves the touching pairs as the known ones.
std::vector<Event> PhysicsWorld::Impl::PairEvents(const std::map<PairIds, PairContact>& found) {
  std::vector<Event> events;
  std::map<PairIds, phys::PairState> now;
  for (auto& [key, pc] : found) {
    // The pair was touching in the previous step, so ids (3, 7) found in two steps running give an
    // enter and then a stay.
    bool known = pairs.count(key) != 0;
    now[key] = {pc.trigger};
    Event e{pc.trigger ? (known ? Event::Type::TriggerStay : Event::Type::TriggerEnter)
                       : (known ? Event::Type::CollisionStay : Event::Type::CollisionEnter),
            pc.a,
            pc.b,
            pc.a->Handle(),
            pc.b->Handle(),
            key.first,
            key.second,
            {},
            {}};
    if (!pc.trigger) {
      // Velocity of b as seen from a, from before the step on first touch. If a falls at (0, -5,
      // 0) onto a static b, a is given (0, 5, 0) and b gets (0, -5, 0).
      Vec3 rel = VelocityOf(pc.bodyB, !known) - VelocityOf(pc.bodyA, !known);
      e.forA.other = pc.b;
      e.forA.contacts = pc.contacts;
      e.forA.relativeVelocity = rel;
      e.forB.other = pc.a;
      e.forB.contacts = pc.contacts;
      // The stored normals point from b toward a; b's copy is flipped so that each receiver sees
      // normals pointing toward itself.
      for (auto& cp : e.forB.contacts) cp.normal = -cp.normal;
      e.forB.relativeVelocity = -rel;
    }
    events.push_back(std::move(e));
  }
  // Only triggers have an exit event. A solid pair that has parted simply drops out when the known
  // pairs are replaced below.
  for (auto& [key, state] : pairs) {
    if (!state.trigger || now.count(key)) continue;
    // Both still in the world (removal forgets a pair), so both still exist.
    Collider* a = nullptr;
    Collider* b = nullptr;
    for (auto& r : records)
      for (Collider* c : r->colliders) {
        if (c->physicsId_ == key.first) a = c;
        if (c->physicsId_ == key.second) b = c;
      }
    if (a && b)
      events.push_back(
          {Event::Type::TriggerExit, a, b, a->Handle(), b->Handle(), key.first, key.second, {}, {}});
  }
  // Replaced before delivery, so a handler that removes a collider makes ForgetCollider erase its
  // pairs from the new set and not from one about to be overwritten.
  pairs = std::move(now);
  return events;
}

// The handles are tested first because a and b may be read only while their objects exist. Remove
// sets physicsId_ to 0 and Add gives a new one, so a collider that was disabled and enabled again
// no longer matches.
bool PhysicsWorld::Impl::Alive(const Event& e) {
  return e.ha->target && e.hb->target && e.a->physicsId_ == e.ida && e.b->physicsId_ == e.idb;
}

// To every active behaviour on the receiver's object, while the pair still stands.
void PhysicsWorld::Impl::DeliverTo(World& world, const Event& e, Collider& receiver, Collider& other,
                                   const Collision& collision) {
  // The walk over Components() ends before any handler runs, so a handler that adds a component
  // cannot disturb it.
  std::vector<Behaviour*> behaviours;
  for (auto& c : receiver.gameObject().Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
  for (Behaviour* b : behaviours) {
    // Checked before each call, since the handler that just ran may have disabled or destroyed
    // either collider.
    if (!Alive(e)) return;
    if (!b->IsActiveAndEnabled()) continue;
    world.SafeCall(*b, NameOf(e.type), [&] {
      switch (e.type) {
        case Event::Type::TriggerEnter:
          b->OnTriggerEnter(other);
          break;
        case Event::Type::TriggerStay:
          b->OnTriggerStay(other);
          break;
        case Event::Type::TriggerExit:
          b->OnTriggerExit(other);
          break;
        case Event::Type::CollisionEnter:
          b->OnCollisionEnter(collision);
          break;
        case Event::Type::CollisionStay:
          b->OnCollisionStay(collision);
          break;
      }
    });
  }
}

// Events arrive in ascending order of id pair with the trigger exits last, and within an event a,
// the earlier registered collider, hears first. The pair is tested again before b's turn because
// a's handlers have run by then.
void PhysicsWorld::Impl::Deliver(World& world, const std::vector<Event>& events) {
  for (const Event& e : events) {
    if (e.type == Event::Type::TriggerExit) {
      // Exit reaches handlers even after the pair's objects went inactive mid-step.
      if (!e.ha->target || !e.hb->target) continue;
    } else if (!Alive(e)) {
      continue;
    }
    DeliverTo(world, e, *e.a, *e.b, e.forA);
    if (e.type == Event::Type::TriggerExit ? (e.ha->target && e.hb->target) : Alive(e))
      DeliverTo(world, e, *e.b, *e.a, e.forB);
  }
}

void PhysicsWorld::StepOnce(float dt) {
  Impl& m = *impl_;
  // gravity is a public field that may change at any time, so it is copied in for each step.
  m.dynamics.setGravity(ToBt(gravity));
  // Must come before the inputs: ApplyRigidbodyInputs clears them even when an object has no body
  // yet, so an impulse given to a newly enabled object would be lost.
  m.Sync(true);
  m.ApplyRigidbodyInputs();
  // With 0 substeps Bullet advances by exactly dt in one go and does no time keeping of its own;
  // PhysicsWorld::Step does the accumulating.
  m.dynamics.stepSimulation(dt, 0, dt);
  m.WriteBackDynamicPoses();
  std::vector<Event> events = m.PairEvents(m.TouchingPairs());
  m.Deliver(world_, events);
}

// Velocities, impulses and forces set on Rigidbody components since the last step.
void PhysicsWorld::Impl::ApplyRigidbodyInputs() {
  for (auto& r : records) {
    Rigidbody* rb = r->rigidbody;
    for (auto& b : r->bodies) {
      btRigidBody* body = b->rigid();
      if (!body) continue;
      if (!b->kinematic && rb) {
        bool woke = false;
        // Velocities go in before the impulse, as setting them afterwards would overwrite what it
        // added. velocity_ goes along with the angular velocity and holds the value mirrored by
        // the last write-back.
        if (rb->velocityDirty_) {
          body->setLinearVelocity(ToBt(rb->velocity_));
          body->setAngularVelocity(ToBt(rb->angularVelocity_));
          woke = true;
        }
        // Bullet divides by the mass: an impulse of 10 on a body of mass 2 adds 5 m/s.
        if (rb->pendingImpulse_.SqrLength() > 0) {
          body->applyCentralImpulse(ToBt(rb->pendingImpulse_));
          woke = true;
        }
        if (woke) body->activate(true);
      }
      // Taken after the inputs and before the solver, so an impulse given for this step counts in
      // the impact velocity reported by PairEvents.
      b->preStepVelocity = FromBt(body->getLinearVelocity());
    }
    // Outside the kinematic test, so input left on a kinematic body is dropped and does not fire
    // later when the body turns dynamic.
    if (rb) {
      rb->pendingImpulse_ = {};
      rb->velocityDirty_ = false;
    }
  }
}

// Dynamic bodies move their objects; the object's other bodies follow at once.
void PhysicsWorld::Impl::WriteBackDynamicPoses() {
  for (auto& r : records) {
    for (auto& b : r->bodies) {
      btRigidBody* body = b->rigid();
      if (!body || b->kinematic) continue;
      const btTransform& pose = body->getWorldTransform();
      Transform& t = r->object->transform();
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      // Records that body and transform already agree, so the body's own move is not taken for one
      // made from code.
      b->syncedVersion = t.Version();
      if (Rigidbody* rb = r->rigidbody) {
        rb->velocity_ = FromBt(body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(body->getAngularVelocity());
        rb->sleeping_ = !body->isActive();
      }
      for (auto& other : r->bodies)
        if (other.get() != b.get()) SyncPose(*other);
    }
  }
}

// Bullet's manifolds and the controllers' own probes, merged per collider pair.
std::map<PairIds, PairContact> PhysicsWorld::Impl::TouchingPairs() {
  std::map<PairIds, PairContact> found;
  auto add = [&](Collider* x, Collider* y, Body* bx, Body* by, bool trigger, ContactPoint p) {
    // p.normal points from y toward x.
    if (!x || !y || x->physicsId_ == 0 || y->physicsId_ == 0) return;
    // Keeps the smaller id first so that both orders land on one entry. With x = 7 and y = 3 the
    // key is (3, 7), and the normal is negated to go on pointing from b toward a.
    if (y->physicsId_ < x->physicsId_) {
      std::swap(x, y);
      std::swap(bx, by);
      p.normal = -p.normal;
    }
    auto& pc = found[{x->physicsId_, y->physicsId_}];
    pc.a = x;
    pc.b = y;
    pc.bodyA = bx;
    pc.bodyB = by;
    pc.trigger = trigger;
    // Further points are dropped, but the pair still counts as touching.
    if (pc.contacts.size() < 8) pc.contacts.push_back(p);
  };
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(i);
    // Bullet keeps manifolds for pairs whose bounds overlap without the shapes touching.
    if (man->getNumContacts() == 0) continue;
    auto* b0 = static_cast<Body*>(man->getBody0()->getUserPointer());
    auto* b1 = static_cast<Body*>(man->getBody1()->getUserPointer());
    if (!b0 || !b1) continue;
    bool trigger = b0->kind == Body::Kind::Trigger || b1->kind == Body::Kind::Trigger;
    // Solid contacts of controllers come from ProbeController below; taking them here too would
    // report them twice.
    if (!trigger && (b0->kind == Body::Kind::Controller || b1->kind == Body::Kind::Controller)) continue;
    for (int j = 0; j < man->getNumContacts(); ++j) {
      const btManifoldPoint& pt = man->getContactPoint(j);
      float dist = pt.getDistance();
      // A negative distance means penetration. A gap of 0.003 counts as a collision but not as a
      // trigger overlap; a gap of 0.01 counts as neither.
      if (trigger ? dist > 0 : dist > kContactSlop) continue;
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = FromBt(pt.m_normalWorldOnB);
      cp.separation = dist;
      // The child indices tell which collider of a compound was hit, so one manifold can feed
      // several pairs. The normal on B points toward A, the direction add expects.
      add(b0->ColliderAt(pt.m_index0), b1->ColliderAt(pt.m_index1), b0, b1, trigger, cp);
    }
  }
  std::vector<PairContact> probed;
  for (auto& r : records)
    for (auto& b : r->bodies)
      if (b->kind == Body::Kind::Controller) ProbeController(*b, probed);
  for (auto& pc : probed)
    for (auto& cp : pc.contacts) add(pc.a, pc.b, pc.bodyA, pc.bodyB, false, cp);
  return found;
}

}  // namespace ash
