// Registration of colliders and rigid bodies, ignored pairs, and the frame's fixed
// steps. Bodies: PhysicsBodies.cpp; the step: PhysicsStep.cpp; queries:
// PhysicsQueries.cpp; the controller: ControllerMotion.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

using phys::Body;
using phys::Record;
using phys::ToBt;

namespace {

// Bullet asks this when two bounds begin to overlap. A refused pair gets no manifold, hence no
// contact response and no event from it. Pairs already in the cache are not asked about again,
// which is why IgnoreCollision removes them by hand.
class OverlapFilter : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<Body*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<Body*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return true;
    if (!impl_.ShouldPair(*a, *b)) return false;
    // The controller reports its own contacts with solid colliders (see ProbeController);
    // Bullet only needs the pairs where something must react to it.
    auto reacts = [](const Body& x) {
      // A controller against a wall is refused here, while one against a dynamic crate or a
      // trigger is kept.
      return x.kind == Body::Kind::Trigger || (x.kind == Body::Kind::Rigid && !x.kinematic);
    };
    if (a->kind == Body::Kind::Controller && !reacts(*b)) return false;
    if (b->kind == Body::Kind::Controller && !reacts(*a)) return false;
    return true;
  }

 private:
  const PhysicsWorld::Impl& impl_;
};

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  // Set before any body is added, so no pair can form unfiltered.
  filter = std::make_unique<OverlapFilter>(*this);
  dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
  dynamics.setGravity(ToBt(owner.gravity));
  // Static colliders only move when their transforms do, and Sync updates those.
  dynamics.setForceUpdateAllAabbs(false);
}

// The Bullet members are still alive here. records is declared after dynamics and so is destroyed
// first; without this loop the Bullet world would be left listing freed objects.
PhysicsWorld::Impl::~Impl() {
  for (auto& r : records) DestroyBodies(*r);
}

// Records are held by unique_ptr so that the pointers in byObject stay valid when the vector
// grows. A new record does not set anyDirty; callers follow up with MarkDirty.
Record& PhysicsWorld::Impl::RecordFor(GameObject& object) {
  auto it = byObject.find(&object);
  if (it != byObject.end()) return *it->second;
  records.push_back(std::make_unique<Record>());
  Record* r = records.back().get();
  r->object = &object;
  byObject[&object] = r;
  return *r;
}

void PhysicsWorld::Impl::MarkDirty(GameObject& object) {
  auto it = byObject.find(&object);
  if (it == byObject.end()) return;
  it->second->dirty = true;
  anyDirty = true;
}

// May free r, so callers must not touch it afterwards. A record with a rigid body but no colliders
// is kept.
void PhysicsWorld::Impl::DropRecordIfEmpty(Record& r) {
  if (!r.colliders.empty() || r.rigidbody) return;
  DestroyBodies(r);
  byObject.erase(r.object);
  records.erase(std::find_if(records.begin(), records.end(), [&](auto& p) { return p.get() == &r; }));
}

// Pairs forgotten here send no OnTriggerExit, because PairEvents looks for exits only among the
// known pairs. The whole map is scanned since the id may be in either half of a key.
void PhysicsWorld::Impl::ForgetCollider(uint64_t id) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.first == id || it->first.second == id)
      it = pairs.erase(it);
    else
      ++it;
  }
}

bool PhysicsWorld::Impl::Ignored(const Collider& a, const Collider& b) const {
  return !ignored.empty() && ignored.count(PairKey(a.physicsId_, b.physicsId_)) != 0;
}

bool PhysicsWorld::Impl::BodiesIgnored(const Body& a, const Body& b) const {
  if (ignored.empty()) return false;
  for (Collider* x : a.colliders)
    for (Collider* y : b.colliders)
      if (Ignored(*x, *y)) return true;
  return false;
}

// Bodies of one object never meet, nor do two that stand still or two triggers. The cheap tests
// come first and the id lookups last.
bool PhysicsWorld::Impl::ShouldPair(const Body& a, const Body& b) const {
  if (a.record == b.record) return false;
  if (!a.moving && !b.moving) return false;
  if (a.kind == Body::Kind::Trigger && b.kind == Body::Kind::Trigger) return false;
  return !BodiesIgnored(a, b);
}

// ---- PhysicsWorld --------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(Collider& c) {
  // Ids start at 1, so 0 means not registered and a second Add does nothing.
  if (c.physicsId_ != 0) return;
  Record& r = impl_->RecordFor(c.gameObject());
  c.physicsId_ = impl_->nextId++;
  r.colliders.push_back(&c);
  // Null for other colliders, so that both vectors keep the same indices; Remove erases from both
  // at the same position.
  r.controllers.push_back(dynamic_cast<CharacterController*>(&c));
  impl_->MarkDirty(c.gameObject());
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.physicsId_ == 0) return;
  auto it = impl_->byObject.find(&c.gameObject());
  // Cleared at once, so events still waiting for this collider fail the Alive test.
  uint64_t id = std::exchange(c.physicsId_, 0);
  impl_->ForgetCollider(id);
  if (it == impl_->byObject.end()) return;
  Record& r = *it->second;
  for (size_t i = 0; i < r.colliders.size(); ++i)
    if (r.colliders[i] == &c) {
      r.colliders.erase(r.colliders.begin() + long(i));
      r.controllers.erase(r.controllers.begin() + long(i));
      break;
    }
  // Bodies go at once: the object may be freed before the next sync.
  impl_->DestroyBodies(r);
  // The object's other colliders lost their bodies as well and need the next sync to rebuild them.
  impl_->MarkDirty(c.gameObject());
  impl_->DropRecordIfEmpty(r);
}

void PhysicsWorld::Add(Rigidbody& rb) {
  Record& r = impl_->RecordFor(rb.gameObject());
  r.rigidbody = &rb;
  impl_->MarkDirty(rb.gameObject());
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  auto it = impl_->byObject.find(&rb.gameObject());
  // Only the registered component may clear the slot; one that a later Add replaced leaves its
  // successor in place.
  if (it == impl_->byObject.end() || it->second->rigidbody != &rb) return;
  Record& r = *it->second;
  r.rigidbody = nullptr;
  impl_->DestroyBodies(r);
  impl_->MarkDirty(rb.gameObject());
  impl_->DropRecordIfEmpty(r);
}

void PhysicsWorld::Wake(Rigidbody& rb) {
  auto it = impl_->byObject.find(&rb.gameObject());
  if (it == impl_->byObject.end()) return;
  Record& r = *it->second;
  // The key differs when a setting such as isKinematic changed since the bodies were built, and
  // then they need a rebuild as well as waking.
  if (impl_->KeyOf(r) != r.key) impl_->MarkDirty(rb.gameObject());
  for (auto& b : r.bodies)
    if (b->kind == Body::Kind::Rigid) b->object->activate(true);
}

void PhysicsWorld::Refresh(Collider& c) {
  if (c.physicsId_ != 0) impl_->MarkDirty(c.gameObject());
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  // Ignored pairs are stored by id, so the call has no effect unless both colliders are
  // registered.
  if (a.physicsId_ == 0 || b.physicsId_ == 0 || &a == &b) return;
  uint64_t key = Impl::PairKey(a.physicsId_, b.physicsId_);
  if (!ignore) {
    impl_->ignored.erase(key);
    // New overlaps pass the filter again; existing proxies re-pair on their next move.
    impl_->MarkDirty(a.gameObject());
    impl_->MarkDirty(b.gameObject());
    return;
  }
  impl_->ignored.insert(key);
  // Brings the bodies up to date before their broadphase handles are looked up.
  impl_->Sync(false);
  auto bodyOf = [&](Collider& c) -> Body* {
    auto it = impl_->byObject.find(&c.gameObject());
    if (it == impl_->byObject.end()) return nullptr;
    for (auto& body : it->second->bodies)
      if (std::find(body->colliders.begin(), body->colliders.end(), &c) != body->colliders.end())
        return body.get();
    return nullptr;
  };
  Body* ba = bodyOf(a);
  Body* bb = bodyOf(b);
  if (ba && bb && ba->object->getBroadphaseHandle() && bb->object->getBroadphaseHandle())
    impl_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
        ba->object->getBroadphaseHandle(), bb->object->getBroadphaseHandle(), &impl_->dispatcher);
  // With the pair forgotten, a trigger overlap that ends this way sends no exit.
  impl_->pairs.erase({std::min(a.physicsId_, b.physicsId_), std::max(a.physicsId_, b.physicsId_)});
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
  return impl_->Ignored(a, b);
}

void PhysicsWorld::Step(FramePhase phase, World& world) {
  if (phase != FramePhase::Physics) return;
  float dt = world.time().deltaTime;
  // Written as a negation so that a NaN delta is turned away too.
  if (!(dt > 0)) return;
  float fixed = world.time().fixedDeltaTime > 0 ? world.time().fixedDeltaTime : 1.0f / 60.0f;
  // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next
  // frame.
  accumulator_ += dt;
  int steps = 0;
  // The slack keeps a frame of exactly one fixed step from missing it by rounding.
  while (accumulator_ + 1e-6 >= fixed && steps < kMaxStepsPerFrame) {
    StepOnce(fixed);
    accumulator_ -= fixed;
    steps++;
  }
  // Reached when the step limit cut a long frame short. With 0.02 steps, a frame of 0.25 runs five
  // and leaves 0.15; whole steps are dropped and about 0.01 stays.
  if (accumulator_ >= fixed) accumulator_ = std::fmod(accumulator_, double(fixed));
  // The slack can let a step run slightly early and leave a tiny negative remainder.
  if (accumulator_ < 0) accumulator_ = 0;
}

// Clearing the pairs means overlaps from the old scene send no exits in the next, and clearing the
// accumulator means no steps are owed to it.
void PhysicsWorld::OnSceneUnloading(World&) {
  impl_->ignored.clear();
  impl_->pairs.clear();
  accumulator_ = 0;
}

}  // namespace ash
