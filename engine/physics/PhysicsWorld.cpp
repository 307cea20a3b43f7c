#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

using phys::Body;
using phys::FromBt;
using phys::PairContact;
using phys::Record;
using phys::ToBt;

namespace {

// Resting contacts sit a little inside Bullet's margins; anything closer than this
// counts as touching.
constexpr float kContactSlop = 0.005f;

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
      return x.kind == Body::Kind::Trigger || (x.kind == Body::Kind::Rigid && !x.kinematic);
    };
    if (a->kind == Body::Kind::Controller && !reacts(*b)) return false;
    if (b->kind == Body::Kind::Controller && !reacts(*a)) return false;
    return true;
  }

 private:
  const PhysicsWorld::Impl& impl_;
};

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

Vec3 AbsScale(const Transform& t) {
  Vec3 s = t.lossyScale();
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

bool IsController(const Collider* c) { return dynamic_cast<const CharacterController*>(c) != nullptr; }

// Builds the Bullet shape of a collider at the given absolute scale; null when the
// shape cannot be built (an error is logged).
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const ColliderShape& d, Vec3 s, Body& body) {
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      btVector3 half(std::max(d.halfExtents.x * s.x, 1e-4f), std::max(d.halfExtents.y * s.y, 1e-4f),
                     std::max(d.halfExtents.z * s.z, 1e-4f));
      auto box = std::make_unique<btBoxShape>(half);
      btScalar smallest = std::min({half.x(), half.y(), half.z()});
      box->setMargin(std::min<btScalar>(0.04f, smallest * 0.25f));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), 1e-4f));
    case ColliderShape::Kind::Capsule: {
      float along = d.axis == 0 ? s.x : d.axis == 1 ? s.y : s.z;
      float across = d.axis == 0 ? std::max(s.y, s.z) : d.axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = std::max(d.radius * across, 1e-4f);
      float cyl = std::max(d.height * along - 2 * r, 0.0f);
      if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
      if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
      return std::make_unique<btCapsuleShape>(r, cyl);
    }
    case ColliderShape::Kind::Mesh: {
      const auto& verts = *d.vertices;
      const auto& tris = *d.triangles;
      if (tris.empty() || tris.size() % 3 != 0) {
        Log::Error(Str("MeshCollider on '", c.gameObject().Path(),
                       "': triangles must hold a multiple of 3 indices (", tris.size(), ")"));
        return nullptr;
      }
      for (int i : tris)
        if (i < 0 || size_t(i) >= verts.size()) {
          Log::Error(Str("MeshCollider on '", c.gameObject().Path(), "': vertex index ", i, " out of range (",
                         verts.size(), " vertices)"));
          return nullptr;
        }
      std::vector<float> v;
      v.reserve(verts.size() * 3);
      for (Vec3 p : verts) {
        Vec3 q = Scale(p + d.center, s);
        v.insert(v.end(), {q.x, q.y, q.z});
      }
      body.meshVertices.push_back(std::move(v));
      body.meshIndices.push_back(tris);
      auto& mv = body.meshVertices.back();
      auto& mi = body.meshIndices.back();
      auto array =
          std::make_unique<btTriangleIndexVertexArray>(int(mi.size() / 3), mi.data(), int(3 * sizeof(int)),
                                                       int(mv.size() / 3), mv.data(), int(3 * sizeof(float)));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
      body.meshes.push_back(std::move(array));
      return shape;
    }
  }
  return nullptr;
}

}  // namespace

// ---- Impl ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  filter = std::make_unique<OverlapFilter>(*this);
  dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
  dynamics.setGravity(ToBt(owner.gravity));
  // Static colliders only move when their transforms do, and Sync updates those.
  dynamics.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& r : records) DestroyBodies(*r);
}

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

void PhysicsWorld::Impl::DropRecordIfEmpty(Record& r) {
  if (!r.colliders.empty() || r.rigidbody) return;
  DestroyBodies(r);
  byObject.erase(r.object);
  records.erase(std::find_if(records.begin(), records.end(), [&](auto& p) { return p.get() == &r; }));
}

void PhysicsWorld::Impl::DestroyBodies(Record& r) {
  for (auto& b : r.bodies) {
    if (auto* rb = b->rigid())
      dynamics.removeRigidBody(rb);
    else
      dynamics.removeCollisionObject(b->object.get());
  }
  r.bodies.clear();
}

uint64_t PhysicsWorld::Impl::KeyOf(const Record& r) const {
  // FNV-1a over the values; checked for every object every step, so no allocation.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    h = (h ^ u) * 1099511628211ull;
  };
  Vec3 s = AbsScale(r.object->transform());
  mix(s.x), mix(s.y), mix(s.z);
  for (size_t i = 0; i < r.colliders.size(); ++i) {
    const Collider* c = r.colliders[i];
    ColliderShape d;
    c->Describe(d);
    for (float f : {float(int(d.kind)), float(c->isTrigger), d.center.x, d.center.y, d.center.z,
                    d.halfExtents.x, d.halfExtents.y, d.halfExtents.z, d.radius, d.height, float(d.axis)})
      mix(f);
    if (d.vertices) mix(float(d.vertices->size())), mix(float(d.triangles->size()));
    if (const CharacterController* cc = r.controllers[i]) mix(cc->skinWidth);
  }
  if (const Rigidbody* rb = r.rigidbody)
    for (float f : {1.0f, float(rb->isKinematic), rb->mass, float(rb->useGravity), float(rb->freezeRotation),
                    rb->drag, rb->angularDrag})
      mix(f);
  return h;
}

void PhysicsWorld::Impl::Rebuild(Record& r) {
  DestroyBodies(r);
  r.dirty = false;
  r.key = KeyOf(r);
  Transform& t = r.object->transform();
  const Vec3 scale = AbsScale(t);
  r.scale = scale;
  const btTransform pose = PoseOf(t);
  Rigidbody* rb = r.rigidbody;
  const bool dynamic = rb && !rb->isKinematic;

  std::vector<Collider*> compound, singles;
  for (Collider* c : r.colliders) {
    ColliderShape d;
    c->Describe(d);
    if (rb && !c->isTrigger && !IsController(c)) {
      if (dynamic && d.kind == ColliderShape::Kind::Mesh) {
        Log::Warning(Str("MeshCollider on '", r.object->Path(),
                         "' is left out of its dynamic Rigidbody: triangle ",
                         "meshes can only be static or kinematic"));
        continue;
      }
      compound.push_back(c);
    } else {
      singles.push_back(c);
    }
  }

  if (!compound.empty()) {
    auto body = std::make_unique<Body>();
    body->record = &r;
    body->kind = Body::Kind::Rigid;
    body->moving = true;
    body->kinematic = !dynamic;
    auto shape = std::make_unique<btCompoundShape>(compound.size() > 4, int(compound.size()));
    for (Collider* c : compound) {
      ColliderShape d;
      c->Describe(d);
      auto child = MakeShape(*c, d, scale, *body);
      if (!child) continue;
      btVector3 offset =
          d.kind == ColliderShape::Kind::Mesh ? btVector3(0, 0, 0) : ToBt(Scale(d.center, scale));
      shape->addChildShape(btTransform(btQuaternion::getIdentity(), offset), child.get());
      body->children.push_back(std::move(child));
      body->colliders.push_back(c);
    }
    if (!body->colliders.empty()) {
      float mass = dynamic ? std::max(rb->mass, 1e-3f) : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (dynamic) shape->calculateLocalInertia(mass, inertia);
      if (!dynamic) {
        body->motion = std::make_unique<phys::KinematicMotionState>();
        body->motion->pose = pose;
      }
      btRigidBody::btRigidBodyConstructionInfo info(mass, body->motion.get(), shape.get(), inertia);
      info.m_startWorldTransform = pose;
      info.m_friction = 0.6f;
      info.m_restitution = 0.0f;
      info.m_linearDamping = std::clamp(rb->drag, 0.0f, 1.0f);
      info.m_angularDamping = std::clamp(rb->angularDrag, 0.0f, 1.0f);
      auto* object = new btRigidBody(info);
      body->object.reset(object);
      body->shape = std::move(shape);
      object->setUserPointer(body.get());
      if (!dynamic) {
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        object->setActivationState(DISABLE_DEACTIVATION);
      } else {
        if (rb->freezeRotation) object->setAngularFactor(0);
        if (!rb->useGravity) object->setFlags(object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        btVector3 lo, hi;
        body->shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        btScalar smallest = std::min({ext.x(), ext.y(), ext.z()});
        object->setCcdMotionThreshold(smallest * 0.5f);
        object->setCcdSweptSphereRadius(smallest * 0.4f);
      }
      dynamics.addRigidBody(object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      if (dynamic) {
        if (!rb->useGravity) object->setGravity(btVector3(0, 0, 0));
        object->setLinearVelocity(ToBt(rb->velocity_));
        object->setAngularVelocity(ToBt(rb->angularVelocity_));
      }
      body->syncedVersion = t.Version();
      r.bodies.push_back(std::move(body));
    }
  }

  for (Collider* c : singles) {
    auto body = std::make_unique<Body>();
    body->record = &r;
    body->colliders.push_back(c);
    const bool controller = IsController(c);
    body->kind = controller     ? Body::Kind::Controller
                 : c->isTrigger ? Body::Kind::Trigger
                                : Body::Kind::Static;
    body->moving = controller || rb != nullptr;
    ColliderShape d;
    c->Describe(d);
    body->shape = MakeShape(*c, d, scale, *body);
    if (!body->shape) continue;
    body->localOffset = d.kind == ColliderShape::Kind::Mesh ? Vec3::Zero() : Scale(d.center, scale);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(body->shape.get());
    object->setUserPointer(body.get());
    int flags = object->getCollisionFlags();
    if (body->kind == Body::Kind::Static) {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      // Sleeping static objects are skipped by Bullet's per-step bounding-box pass.
      object->setActivationState(ISLAND_SLEEPING);
    } else {
      flags |= body->moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
      if (body->kind == Body::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      object->setActivationState(DISABLE_DEACTIVATION);
    }
    object->setCollisionFlags(flags);
    object->setFriction(0.6f);
    body->object = std::move(object);
    if (controller) {
      auto* cc = static_cast<CharacterController*>(c);
      auto* capsule = static_cast<btCapsuleShape*>(body->shape.get());
      float grow = std::max(cc->skinWidth, 0.0f) + 0.01f;
      body->probeShape =
          std::make_unique<btCapsuleShape>(capsule->getRadius() + grow, 2 * capsule->getHalfHeight());
      body->probe = std::make_unique<btCollisionObject>();
      body->probe->setCollisionShape(body->probeShape.get());
    }
    body->syncedVersion = ~0ull;
    SyncPose(*body);
    dynamics.addCollisionObject(body->object.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    r.bodies.push_back(std::move(body));
  }
}

void PhysicsWorld::Impl::SyncPose(Body& b) {
  Transform& t = b.record->object->transform();
  uint64_t version = t.Version();
  if (version == b.syncedVersion) return;
  b.syncedVersion = version;
  btTransform pose = PoseOf(t);
  btCollisionObject* o = b.object.get();
  switch (b.kind) {
    case Body::Kind::Static:
    case Body::Kind::Trigger:
      o->setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), ToBt(b.localOffset)));
      break;
    case Body::Kind::Controller:
      // Always upright, whatever the object's rotation.
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pose * ToBt(b.localOffset)));
      break;
    case Body::Kind::Rigid:
      if (b.kinematic) {
        b.motion->pose = pose;
        o->setWorldTransform(pose);
      } else {
        o->setWorldTransform(pose);
        o->setInterpolationWorldTransform(pose);
        o->activate(true);
      }
      break;
  }
  if (o->getBroadphaseHandle()) dynamics.updateSingleAabb(o);
}

void PhysicsWorld::Impl::Sync(bool full) {
  if (full)
    for (auto& r : records)
      if (!r->dirty && KeyOf(*r) != r->key) r->dirty = true;
  if (full || anyDirty)
    for (auto& r : records)
      if (r->dirty) Rebuild(*r);
  anyDirty = false;
  uint64_t latest = Transform::LatestVersion();
  if (full || latest != syncedTransforms) {
    for (auto& r : records) {
      if (r->bodies.empty()) continue;
      // A new scale means new shapes.
      if (r->bodies.front()->syncedVersion != r->object->transform().Version()) {
        if (!(AbsScale(r->object->transform()) == r->scale)) {
          Rebuild(*r);
          continue;
        }
      }
      for (auto& b : r->bodies) SyncPose(*b);
    }
    syncedTransforms = latest;
  }
}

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

bool PhysicsWorld::Impl::ShouldPair(const Body& a, const Body& b) const {
  if (a.record == b.record) return false;
  if (!a.moving && !b.moving) return false;
  if (a.kind == Body::Kind::Trigger && b.kind == Body::Kind::Trigger) return false;
  return !BodiesIgnored(a, b);
}

// ---- PhysicsWorld --------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(Collider& c) {
  if (c.physicsId_ != 0) return;
  Record& r = impl_->RecordFor(c.gameObject());
  c.physicsId_ = impl_->nextId++;
  r.colliders.push_back(&c);
  r.controllers.push_back(dynamic_cast<CharacterController*>(&c));
  impl_->MarkDirty(c.gameObject());
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.physicsId_ == 0) return;
  auto it = impl_->byObject.find(&c.gameObject());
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
  if (impl_->KeyOf(r) != r.key) impl_->MarkDirty(rb.gameObject());
  for (auto& b : r.bodies)
    if (b->kind == Body::Kind::Rigid) b->object->activate(true);
}

void PhysicsWorld::Refresh(Collider& c) {
  if (c.physicsId_ != 0) impl_->MarkDirty(c.gameObject());
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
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
  impl_->pairs.erase({std::min(a.physicsId_, b.physicsId_), std::max(a.physicsId_, b.physicsId_)});
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
  return impl_->Ignored(a, b);
}

void PhysicsWorld::Step(FramePhase phase, World& world) {
  if (phase != FramePhase::Physics) return;
  float dt = world.time().deltaTime;
  if (!(dt > 0)) return;
  float fixed = world.time().fixedDeltaTime > 0 ? world.time().fixedDeltaTime : 1.0f / 60.0f;
  accumulator_ += dt;
  int steps = 0;
  // The slack keeps a frame of exactly one fixed step from missing it by rounding.
  while (accumulator_ + 1e-6 >= fixed && steps < kMaxStepsPerFrame) {
    StepOnce(fixed);
    accumulator_ -= fixed;
    steps++;
  }
  if (accumulator_ >= fixed) accumulator_ = std::fmod(accumulator_, double(fixed));
  if (accumulator_ < 0) accumulator_ = 0;
}

void PhysicsWorld::OnSceneUnloading(World&) {
  impl_->ignored.clear();
  impl_->pairs.clear();
  accumulator_ = 0;
}

namespace {

struct Event {
  enum class Type { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay } type;
  Collider* a;
  Collider* b;
  std::shared_ptr<ObjectHandle> ha, hb;
  uint64_t ida, idb;
  Collision forA, forB;  // collision events only
};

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

Vec3 VelocityOf(const Body* b, bool beforeStep) {
  if (!b) return {};
  if (b->kind == Body::Kind::Controller)
    return static_cast<CharacterController*>(b->colliders[0])->velocity();
  if (auto* rb = b->rigid())
    return beforeStep && !b->kinematic ? b->preStepVelocity : FromBt(rb->getLinearVelocity());
  return {};
}

}  // namespace

void PhysicsWorld::StepOnce(float dt) {
  Impl& m = *impl_;
  m.dynamics.setGravity(ToBt(gravity));
  m.Sync(true);
  for (auto& r : m.records) {
    Rigidbody* rb = r->rigidbody;
    for (auto& b : r->bodies) {
      btRigidBody* body = b->rigid();
      if (!body) continue;
      if (!b->kinematic && rb) {
        bool woke = false;
        if (rb->velocityDirty_) {
          body->setLinearVelocity(ToBt(rb->velocity_));
          body->setAngularVelocity(ToBt(rb->angularVelocity_));
          woke = true;
        }
        if (rb->pendingImpulse_.SqrLength() > 0) {
          body->applyCentralImpulse(ToBt(rb->pendingImpulse_));
          woke = true;
        }
        if (rb->pendingForce_.SqrLength() > 0) {
          body->applyCentralForce(ToBt(rb->pendingForce_));
          woke = true;
        }
        if (woke) body->activate(true);
      }
      b->preStepVelocity = FromBt(body->getLinearVelocity());
    }
    if (rb) {
      rb->pendingImpulse_ = {};
      rb->pendingForce_ = {};
      rb->velocityDirty_ = false;
    }
  }

  m.dynamics.stepSimulation(dt, 0, dt);

  for (auto& r : m.records) {
    for (auto& b : r->bodies) {
      btRigidBody* body = b->rigid();
      if (!body || b->kinematic) continue;
      const btTransform& pose = body->getWorldTransform();
      Transform& t = r->object->transform();
      t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      b->syncedVersion = t.Version();
      if (Rigidbody* rb = r->rigidbody) {
        rb->velocity_ = FromBt(body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(body->getAngularVelocity());
        rb->sleeping_ = !body->isActive();
      }
      for (auto& other : r->bodies)
        if (other.get() != b.get()) m.SyncPose(*other);
    }
  }

  // Touching pairs of this step, keyed by collider ids.
  std::map<std::pair<uint64_t, uint64_t>, PairContact> found;
  auto add = [&](Collider* x, Collider* y, Body* bx, Body* by, bool trigger, ContactPoint p) {
    // p.normal points from y toward x.
    if (!x || !y || x->physicsId_ == 0 || y->physicsId_ == 0) return;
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
    if (pc.contacts.size() < 8) pc.contacts.push_back(p);
  };
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* man = m.dispatcher.getManifoldByIndexInternal(i);
    if (man->getNumContacts() == 0) continue;
    auto* b0 = static_cast<Body*>(man->getBody0()->getUserPointer());
    auto* b1 = static_cast<Body*>(man->getBody1()->getUserPointer());
    if (!b0 || !b1) continue;
    bool trigger = b0->kind == Body::Kind::Trigger || b1->kind == Body::Kind::Trigger;
    if (!trigger && (b0->kind == Body::Kind::Controller || b1->kind == Body::Kind::Controller)) continue;
    for (int j = 0; j < man->getNumContacts(); ++j) {
      const btManifoldPoint& pt = man->getContactPoint(j);
      float dist = pt.getDistance();
      if (trigger ? dist > 0 : dist > kContactSlop) continue;
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = FromBt(pt.m_normalWorldOnB);
      cp.separation = dist;
      add(b0->ColliderAt(pt.m_index0), b1->ColliderAt(pt.m_index1), b0, b1, trigger, cp);
    }
  }
  std::vector<PairContact> probed;
  for (auto& r : m.records)
    for (auto& b : r->bodies)
      if (b->kind == Body::Kind::Controller) m.ProbeController(*b, probed);
  for (auto& pc : probed)
    for (auto& cp : pc.contacts) add(pc.a, pc.b, pc.bodyA, pc.bodyB, false, cp);

  // Enter, stay and exit, worked out before any handler runs: handlers may disable
  // colliders or move objects.
  std::vector<Event> events;
  std::map<std::pair<uint64_t, uint64_t>, phys::PairState> now;
  for (auto& [key, pc] : found) {
    bool known = m.pairs.count(key) != 0;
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
      Vec3 rel = VelocityOf(pc.bodyB, !known) - VelocityOf(pc.bodyA, !known);
      e.forA.other = pc.b;
      e.forA.contacts = pc.contacts;
      e.forA.relativeVelocity = rel;
      e.forB.other = pc.a;
      e.forB.contacts = pc.contacts;
      for (auto& cp : e.forB.contacts) cp.normal = -cp.normal;
      e.forB.relativeVelocity = -rel;
    }
    events.push_back(std::move(e));
  }
  for (auto& [key, state] : m.pairs) {
    if (!state.trigger || now.count(key)) continue;
    // Both still in the world (removal forgets a pair), so both still exist.
    Collider* a = nullptr;
    Collider* b = nullptr;
    for (auto& r : m.records)
      for (Collider* c : r->colliders) {
        if (c->physicsId_ == key.first) a = c;
        if (c->physicsId_ == key.second) b = c;
      }
    if (a && b)
      events.push_back(
          {Event::Type::TriggerExit, a, b, a->Handle(), b->Handle(), key.first, key.second, {}, {}});
  }
  m.pairs = std::move(now);
  stepCount_++;

  auto alive = [](const Event& e) {
    return e.ha->target && e.hb->target && e.a->physicsId_ == e.ida && e.b->physicsId_ == e.idb;
  };
  auto deliver = [&](Event& e, Collider& receiver, Collider& other, const Collision& collision) {
    std::vector<Behaviour*> behaviours;
    for (auto& c : receiver.gameObject().Components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
    for (Behaviour* b : behaviours) {
      if (!alive(e)) return;
      if (!b->IsActiveAndEnabled()) continue;
      world_.SafeCall(*b, NameOf(e.type), [&] {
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
  };
  for (auto& e : events) {
    if (e.type == Event::Type::TriggerExit) {
      // Exit reaches handlers even after the pair's objects went inactive mid-step.
      if (!e.ha->target || !e.hb->target) continue;
    } else if (!alive(e)) {
      continue;
    }
    deliver(e, *e.a, *e.b, e.forA);
    if (e.type == Event::Type::TriggerExit ? (e.ha->target && e.hb->target) : alive(e))
      deliver(e, *e.b, *e.a, e.forB);
  }
}

// ---- Queries --------------------------------------------------------------------------

namespace {

bool QueryAccepts(const Body* b, LayerMask mask, TriggerQuery triggers) {
  if (!b || b->colliders.empty()) return false;
  if (b->kind == Body::Kind::Trigger && triggers == TriggerQuery::Ignore) return false;
  return mask.Contains(b->record->object->layer());
}

struct RayHitRecord {
  float fraction;
  Vec3 normal;
  Body* body;
  int child;
};

// Collects every accepted hit; closestOnly narrows the ray as hits come in.
struct RayCollector : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  TriggerQuery triggers;
  bool closestOnly;
  std::vector<RayHitRecord> hits;

  RayCollector(LayerMask m, TriggerQuery t, bool closest) : mask(m), triggers(t), closestOnly(closest) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return QueryAccepts(static_cast<Body*>(obj->getUserPointer()), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A ray that starts inside a collider does not hit it.
    if (r.m_hitFraction <= 1e-7f) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    auto* body = static_cast<Body*>(r.m_collisionObject->getUserPointer());
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    if (closestOnly) {
      hits.clear();
      m_closestHitFraction = r.m_hitFraction;
    }
    hits.push_back({float(r.m_hitFraction), FromBt(n.length2() > 0 ? n.normalized() : n), body, child});
    m_collisionObject = r.m_collisionObject;
    return closestOnly ? r.m_hitFraction : m_closestHitFraction;
  }
};

// Walks the broadphase along the ray. Boxes, the bulk of a house, get an exact
// slab test here; other shapes go through Bullet's own ray test.
struct RayVisitor : btBroadphaseRayCallback {
  btVector3 from, to;
  RayCollector collector;
  float best = 1;  // closest fraction so far (closestOnly)

  RayVisitor(const btVector3& a, const btVector3& b, LayerMask mask, TriggerQuery triggers, bool closest)
      : from(a), to(b), collector(mask, triggers, closest) {
    btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(b - a);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* body = static_cast<Body*>(obj->getUserPointer());
    if (!QueryAccepts(body, collector.mask, collector.triggers)) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    const float limit = collector.closestOnly ? best : 1.0f;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btTransform& t = obj->getWorldTransform();
      btVector3 o = t.invXform(from);
      btVector3 d = t.getBasis().transpose() * (to - from);
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      float tmin = 0, tmax = limit;
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
          if (o[i] < -h[i] || o[i] > h[i]) return true;
          continue;
        }
        float inv = 1.0f / float(d[i]);
        float t1 = float(-h[i] - o[i]) * inv, t2 = float(h[i] - o[i]) * inv;
        float enterSign = -1;
        if (t1 > t2) {
          std::swap(t1, t2);
          enterSign = 1;
        }
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = enterSign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return true;
      }
      // axis < 0: the ray starts inside the box, which it then does not hit.
      if (axis < 0 || tmin <= 1e-7f) return true;
      btVector3 n(0, 0, 0);
      n[axis] = sign;
      if (collector.closestOnly) {
        collector.hits.clear();
        best = tmin;
      }
      collector.hits.push_back({tmin, FromBt(t.getBasis() * n), body, 0});
      return true;
    }
    collector.m_closestHitFraction = limit;
    size_t before = collector.hits.size();
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), obj, shape,
                                    obj->getWorldTransform(), collector);
    if (collector.closestOnly && collector.hits.size() > 0 &&
        (before == 0 || collector.hits.back().fraction < best))
      best = collector.hits.back().fraction;
    return true;
  }
};

bool RayArgsValid(Vec3 origin, Vec3 direction, float maxDistance) {
  return phys::Finite(origin) && phys::Finite(direction) && maxDistance > 0 && direction.SqrLength() > 1e-12f;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                           TriggerQuery triggers) {
  if (!RayArgsValid(origin, direction, maxDistance)) return false;
  maxDistance = std::min(maxDistance, 1e6f);
  impl_->Sync(false);
  Vec3 dir = direction.Normalized();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayVisitor visitor(from, to, mask, triggers, true);
  impl_->broadphase.rayTest(from, to, visitor);
  if (visitor.collector.hits.empty()) return false;
  const RayHitRecord& h = visitor.collector.hits.back();
  if (hit) {
    hit->distance = h.fraction * maxDistance;
    hit->point = origin + dir * hit->distance;
    hit->normal = h.normal;
    hit->collider = h.body->ColliderAt(h.child);
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, TriggerQuery triggers) {
  std::vector<RaycastHit> out;
  if (!RayArgsValid(origin, direction, maxDistance)) return out;
  maxDistance = std::min(maxDistance, 1e6f);
  impl_->Sync(false);
  Vec3 dir = direction.Normalized();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayVisitor visitor(from, to, mask, triggers, false);
  impl_->broadphase.rayTest(from, to, visitor);
  auto& hits = visitor.collector.hits;
  std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  for (auto& h : hits) {
    RaycastHit r;
    r.distance = h.fraction * maxDistance;
    r.point = origin + dir * r.distance;
    r.normal = h.normal;
    r.collider = h.body->ColliderAt(h.child);
    out.push_back(r);
  }
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   TriggerQuery triggers) {
  std::vector<Collider*> out;
  if (!phys::Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return out;
  impl_->Sync(false);
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    LayerMask mask;
    TriggerQuery triggers;
    std::vector<Collider*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      return obj != self && QueryAccepts(static_cast<Body*>(obj->getUserPointer()), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      bool selfFirst = w0->getCollisionObject() == self;
      const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      auto* body = static_cast<Body*>(other->getUserPointer());
      if (!body) return 0;
      Collider* c = body->ColliderAt(selfFirst ? i1 : i0);
      if (c && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
      return 0;
    }
  } cb;
  cb.self = &probe;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.out = &out;
  impl_->dynamics.contactTest(&probe, cb);
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->physicsId_ < b->physicsId_; });
  return out;
}

}  // namespace ash
