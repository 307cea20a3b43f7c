// Bullet bodies built from an object's colliders and rigid body, and kept in step
// with their transforms and settings.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

using phys::Body;
using phys::Record;
using phys::ToBt;

namespace {

// Leaves scale out: it is baked into the shapes, so a changed scale calls for a rebuild and not
// just a new pose.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Dropping the sign keeps extents positive: a scale of (-2, 1, 1) gives the same box size as (2,
// 1, 1).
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
      // The floor keeps a flat box, or one scaled to zero on an axis, from having no thickness.
      btVector3 half(std::max(d.halfExtents.x * s.x, 1e-4f), std::max(d.halfExtents.y * s.y, 1e-4f),
                     std::max(d.halfExtents.z * s.z, 1e-4f));
      auto box = std::make_unique<btBoxShape>(half);
      // Bullet's default margin of 0.04 would swallow a thin box, so the margin is at most a
      // quarter of the smallest half extent. Half extents of (0.5, 0.5, 0.02) give 0.005, while
      // (0.5, 0.5, 0.5) stays at 0.04. setMargin keeps the outer size unchanged.
      btScalar smallest = std::min({half.x(), half.y(), half.z()});
      box->setMargin(std::min<btScalar>(0.04f, smallest * 0.25f));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      // A Bullet sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3,
      // 2) becomes 1.5.
      return std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), 1e-4f));
    case ColliderShape::Kind::Capsule: {
      // The scale along the axis stretches the height, and the larger of the other two scales the
      // radius, since the cross-section must stay round.
      float along = d.axis == 0 ? s.x : d.axis == 1 ? s.y : s.z;
      float across = d.axis == 0 ? std::max(s.y, s.z) : d.axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      float r = std::max(d.radius * across, 1e-4f);
      // height includes both round caps but Bullet wants the cylinder part alone. At scale 1,
      // height 2 and radius 0.5 leave a cylinder of 1; height 0.8 would leave -0.2, which becomes
      // 0 and makes a sphere.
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
      // Bullet reads vertices straight from memory by index, so one bad index rejects the whole
      // mesh. The sign is tested first because a negative int turns into a huge size_t.
      for (int i : tris)
        if (i < 0 || size_t(i) >= verts.size()) {
          Log::Error(Str("MeshCollider on '", c.gameObject().Path(), "': vertex index ", i, " out of range (",
                         verts.size(), " vertices)"));
          return nullptr;
        }
      std::vector<float> v;
      v.reserve(verts.size() * 3);
      for (Vec3 p : verts) {
        // Center and scale go into the vertices themselves, which is why the callers use a zero
        // offset for meshes.
        Vec3 q = Scale(p + d.center, s);
        v.insert(v.end(), {q.x, q.y, q.z});
      }
      // The triangle array stores pointers and copies nothing, so the body keeps its own copy of
      // the data. Later edits to the collider's vectors then cannot pull memory away from a live
      // shape.
      body.meshVertices.push_back(std::move(v));
      body.meshIndices.push_back(tris);
      auto& mv = body.meshVertices.back();
      auto& mi = body.meshIndices.back();
      auto array =
          std::make_unique<btTriangleIndexVertexArray>(int(mi.size() / 3), mi.data(), int(3 * sizeof(int)),
                                                       int(mv.size() / 3), mv.data(), int(3 * sizeof(float)));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
      // The mesh shape holds a plain pointer to this array, so the body has to own it for as long
      // as the shape is in use.
      body.meshes.push_back(std::move(array));
      return shape;
    }
  }
  return nullptr;
}

}  // namespace

// Objects leave the Bullet world before clear() frees them; otherwise the world would hold
// dangling pointers. Rigid bodies need their own removal call because the dynamics world also
// lists them separately.
void PhysicsWorld::Impl::DestroyBodies(Record& r) {
  for (auto& b : r.bodies) {
    if (auto* rb = b->rigid())
      dynamics.removeRigidBody(rb);
    else
      dynamics.removeCollisionObject(b->object.get());
  }
  r.bodies.clear();
}

// Fingerprint of the settings that shape the record's bodies; Sync rebuilds when it differs from
// the stored one. A new setting that affects a body must be mixed in here, or edits to it go
// unnoticed. Position and rotation stay out because SyncPose handles them without a rebuild.
uint64_t PhysicsWorld::Impl::KeyOf(const Record& r) const {
  // FNV-1a over the values; checked for every object every step, so no allocation.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t u;
    // Hashes the exact bits, so even the smallest change to a value counts.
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
    // Only the counts are mixed in, as hashing whole meshes every step would be costly. Moving a
    // vertex in place leaves the key as it was.
    if (d.vertices) mix(float(d.vertices->size())), mix(float(d.triangles->size()));
    // skinWidth sizes the controller's probe shape. controllers runs parallel to colliders, with
    // null for the others.
    if (const CharacterController* cc = r.controllers[i]) mix(cc->skinWidth);
  }
  if (const Rigidbody* rb = r.rigidbody)
    for (float f : {1.0f, float(rb->isKinematic), rb->mass, float(rb->useGravity), float(rb->freezeRotation),
                    rb->drag, rb->angularDrag})
      mix(f);
  return h;
}

// Replaces all bodies of a record. Key and scale are stored before building, so a collider whose
// shape fails logs its error once per rebuild and is not retried until something changes.
void PhysicsWorld::Impl::Rebuild(Record& r) {
  DestroyBodies(r);
  r.dirty = false;
  r.key = KeyOf(r);
  r.scale = AbsScale(r.object->transform());
  Rigidbody* rb = r.rigidbody;
  const bool dynamic = rb && !rb->isKinematic;

  // The solid colliders of an object with a rigid body move as one compound body;
  // triggers, controllers and the colliders of objects without one get a body each.
  std::vector<Collider*> compound, singles;
  for (Collider* c : r.colliders) {
    ColliderShape d;
    c->Describe(d);
    if (rb && !c->isTrigger && !IsController(c)) {
      if (dynamic && d.kind == ColliderShape::Kind::Mesh) {
        Log::Warning(Str("MeshCollider on '", r.object->Path(),
                         "' is left out of its dynamic Rigidbody: triangle ",
                         "meshes can only be static or kinematic"));
        // An object whose only collider is such a mesh ends up with an empty compound and thus no
        // rigid body at all.
        continue;
      }
      compound.push_back(c);
    } else {
      singles.push_back(c);
    }
  }
  // compound has entries only when there is a Rigidbody, which AddRigidBody relies on when it
  // dereferences r.rigidbody.
  if (!compound.empty()) AddRigidBody(r, compound);
  for (Collider* c : singles) AddSingleBody(r, *c);
}

// Builds one compound around the object's origin, sets up the Bullet body, then adds it to the
// world and hands ownership to the record. Nothing reaches the world before addRigidBody, so the
// early return leaves no trace.
void PhysicsWorld::Impl::AddRigidBody(Record& r, const std::vector<Collider*>& compound) {
  Transform& t = r.object->transform();
  const btTransform pose = PoseOf(t);
  Rigidbody* rb = r.rigidbody;
  const bool dynamic = !rb->isKinematic;
  auto body = std::make_unique<Body>();
  body->record = &r;
  body->kind = Body::Kind::Rigid;
  body->moving = true;
  body->kinematic = !dynamic;
  // The first argument turns on a bounding-box tree over the children, used here from five
  // upwards; the second reserves room.
  auto shape = std::make_unique<btCompoundShape>(compound.size() > 4, int(compound.size()));
  for (Collider* c : compound) {
    ColliderShape d;
    c->Describe(d);
    auto child = MakeShape(*c, d, r.scale, *body);
    // A shape that failed is skipped in both lists below, so compound child n still belongs to
    // colliders[n].
    if (!child) continue;
    btVector3 offset =
        d.kind == ColliderShape::Kind::Mesh ? btVector3(0, 0, 0) : ToBt(Scale(d.center, r.scale));
    // The compound does not own its children; body->children keeps them alive.
    shape->addChildShape(btTransform(btQuaternion::getIdentity(), offset), child.get());
    body->children.push_back(std::move(child));
    body->colliders.push_back(c);
  }
  if (body->colliders.empty()) return;
  // Bullet takes mass 0 to mean immovable. The floor keeps a dynamic body with mass 0 dynamic, at
  // 0.001.
  float mass = dynamic ? std::max(rb->mass, 1e-3f) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) shape->calculateLocalInertia(mass, inertia);
  if (!dynamic) {
    // Given a motion state, the btRigidBody constructor takes its start transform from there, so
    // the pose must be filled in before the body is created.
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
  // The way back from a Bullet object to its Body, used by the ray and overlap queries.
  object->setUserPointer(body.get());
  if (!dynamic) {
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body that rests for a while must not fall asleep, or its next move could be
    // missed.
    object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    if (rb->freezeRotation) object->setAngularFactor(0);
    // addRigidBody gives a body the world's gravity unless this flag is already set, so it has to
    // come before that call.
    if (!rb->useGravity) object->setFlags(object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Fast bodies are swept so that they do not pass through thin walls. With a smallest half size
    // of 0.1, the sweep starts once a step moves the body more than 0.05, and uses a sphere of
    // radius 0.04 that fits inside the shape.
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
    // A new Bullet body starts at rest, so the component's velocities are copied in; otherwise a
    // rebuild in mid-flight would stop the object.
    object->setLinearVelocity(ToBt(rb->velocity_));
    object->setAngularVelocity(ToBt(rb->angularVelocity_));
  }
  // The body was created at the current pose, so SyncPose has nothing to do until the transform
  // changes again.
  body->syncedVersion = t.Version();
  r.bodies.push_back(std::move(body));
}

// Gives one collider a plain collision object that the solver never moves: a controller, a trigger
// or static geometry. If the shape fails, the collider simply has no body.
void PhysicsWorld::Impl::AddSingleBody(Record& r, Collider& c) {
  auto body = std::make_unique<Body>();
  body->record = &r;
  body->colliders.push_back(&c);
  const bool controller = IsController(&c);
  body->kind = controller ? Body::Kind::Controller : c.isTrigger ? Body::Kind::Trigger : Body::Kind::Static;
  // A trigger on an object with a Rigidbody travels with it, so it is flagged kinematic below
  // instead of static.
  body->moving = controller || r.rigidbody != nullptr;
  ColliderShape d;
  c.Describe(d);
  body->shape = MakeShape(c, d, r.scale, *body);
  if (!body->shape) return;
  body->localOffset = d.kind == ColliderShape::Kind::Mesh ? Vec3::Zero() : Scale(d.center, r.scale);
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
    // Contacts are still detected, but nothing is pushed away.
    if (body->kind == Body::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setActivationState(DISABLE_DEACTIVATION);
  }
  object->setCollisionFlags(flags);
  object->setFriction(0.6f);
  body->object = std::move(object);
  if (controller) {
    auto& cc = static_cast<CharacterController&>(c);
    // Requires a CharacterController to describe itself as a capsule; any other kind would make
    // this cast invalid.
    auto* capsule = static_cast<btCapsuleShape*>(body->shape.get());
    // The probe is the same capsule grown on all sides. With radius 0.3 and skinWidth 0.08 its
    // radius is 0.39; the cylinder length stays, so the caps also reach 0.09 further.
    float grow = std::max(cc.skinWidth, 0.0f) + 0.01f;
    body->probeShape =
        std::make_unique<btCapsuleShape>(capsule->getRadius() + grow, 2 * capsule->getHalfHeight());
    body->probe = std::make_unique<btCollisionObject>();
    body->probe->setCollisionShape(body->probeShape.get());
  }
  // A version that matches no real one forces SyncPose to place the object. This happens before it
  // is added, so the world computes its first bounds at the right spot.
  body->syncedVersion = ~0ull;
  SyncPose(*body);
  dynamics.addCollisionObject(body->object.get(), btBroadphaseProxy::DefaultFilter,
                              btBroadphaseProxy::AllFilter);
  r.bodies.push_back(std::move(body));
}

// Moves a body to its object's transform, or returns at once if the version shows no change.
// Shapes are left alone, so a changed scale must be dealt with before this call.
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
      // The offset is turned with the object: (0, 1, 0) under a 90 degree turn about z lands at
      // (-1, 0, 0) from its origin.
      o->setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), ToBt(b.localOffset)));
      break;
    case Body::Kind::Controller:
      // Always upright, whatever the object's rotation.
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pose * ToBt(b.localOffset)));
      break;
    case Body::Kind::Rigid:
      if (b.kinematic) {
        // The motion state carries the pose into the next step, while the world transform makes it
        // visible to queries before then.
        b.motion->pose = pose;
        o->setWorldTransform(pose);
      } else {
        o->setWorldTransform(pose);
        // The interpolation transform moves along so that no blend from the old place remains, and
        // activate wakes a sleeping body, which would otherwise hang at its new place. Velocity is
        // kept.
        o->setInterpolationWorldTransform(pose);
        o->activate(true);
      }
      break;
  }
  // Queries find objects by their broadphase bounds, which would still be at the old place. A body
  // not yet added has no handle and is skipped.
  if (o->getBroadphaseHandle()) dynamics.updateSingleAabb(o);
}

// Brings bodies up to date in three passes: find changed settings, rebuild dirty records, then
// move what is left. Keys are compared only when full is set; the queries pass false and so pay
// just for dirty records and moved transforms.
void PhysicsWorld::Impl::Sync(bool full) {
  if (full)
    for (auto& r : records)
      if (!r->dirty && KeyOf(*r) != r->key) r->dirty = true;
  if (full || anyDirty)
    for (auto& r : records)
      if (r->dirty) Rebuild(*r);
  anyDirty = false;
  // Read before the loop. If it equals the last synced value, no transform has changed and the
  // walk over the records is skipped.
  uint64_t latest = Transform::LatestVersion();
  if (full || latest != syncedTransforms) {
    for (auto& r : records) {
      if (r->bodies.empty()) continue;
      // A new scale means new shapes.
      if (r->bodies.front()->syncedVersion != r->object->transform().Version()) {
        if (!(AbsScale(r->object->transform()) == r->scale)) {
          Rebuild(*r);
          // The rebuilt bodies already have the current pose.
          continue;
        }
      }
      for (auto& b : r->bodies) SyncPose(*b);
    }
    syncedTransforms = latest;
  }
}

}  // namespace ash
