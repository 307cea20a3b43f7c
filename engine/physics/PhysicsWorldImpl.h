#pragma once
// Internal to ash_physics: the Bullet side of PhysicsWorld.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

class Collider;
class Rigidbody;
class CharacterController;

namespace phys {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Record;

// Where a kinematic body should be; Bullet derives its velocity from the change.
struct KinematicMotionState : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform&) override {}
};

// One Bullet collision object: a static or trigger collider, a controller capsule,
// or a rigid body made of the solid colliders of its object.
struct Body {
  enum class Kind { Static, Trigger, Rigid, Controller };
  Record* record = nullptr;
  Kind kind = Kind::Static;
  bool moving = false;               // pairs with static colliders are tested
  bool kinematic = false;            // rigid bodies only
  std::vector<Collider*> colliders;  // compound children (Rigid) or the one collider
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<std::unique_ptr<btStridingMeshInterface>> meshes;
  std::vector<std::vector<float>> meshVertices;
  std::vector<std::vector<int>> meshIndices;
  std::unique_ptr<KinematicMotionState> motion;
  Vec3 localOffset;  // scaled centre, object space (single-collider bodies)
  uint64_t syncedVersion = ~0ull;
  Vec3 preStepVelocity;
  // Controller only: the capsule grown by the skin width, for contact reports.
  std::unique_ptr<btCollisionObject> probe;
  std::unique_ptr<btCollisionShape> probeShape;

  Collider* ColliderAt(int childIndex) const {
    if (colliders.empty()) return nullptr;
    if (kind != Kind::Rigid) return colliders[0];
    return childIndex >= 0 && childIndex < int(colliders.size()) ? colliders[childIndex] : colliders[0];
  }
  btRigidBody* rigid() const {
    return kind == Kind::Rigid ? static_cast<btRigidBody*>(object.get()) : nullptr;
  }
};

// Everything of one GameObject that is in the world.
struct Record {
  GameObject* object = nullptr;
  std::vector<Collider*> colliders;               // registered, in registration order
  std::vector<CharacterController*> controllers;  // per collider: itself when a controller
  Rigidbody* rigidbody = nullptr;
  std::vector<std::unique_ptr<Body>> bodies;
  uint64_t key = 0;  // hash of the shape and body settings the bodies were built from
  Vec3 scale;        // the object's scale they were built at
  bool dirty = true;
};

// A contact or overlap seen in one step, from one collider pair (a.id < b.id).
struct PairContact {
  Collider* a = nullptr;
  Collider* b = nullptr;
  Body* bodyA = nullptr;
  Body* bodyB = nullptr;
  bool trigger = false;
  std::vector<ContactPoint> contacts;  // normals point from b toward a
};

struct PairState {
  bool trigger = false;
};

}  // namespace phys

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<phys::Record>> records;  // registration order
  std::unordered_map<GameObject*, phys::Record*> byObject;
  uint64_t nextId = 1;
  uint64_t syncedTransforms = ~0ull;  // Transform::LatestVersion() at the last pose sync
  bool anyDirty = false;
  std::unordered_set<uint64_t> ignored;                            // collider id pairs
  std::map<std::pair<uint64_t, uint64_t>, phys::PairState> pairs;  // touching last step

  phys::Record& RecordFor(GameObject& object);
  void MarkDirty(GameObject& object);
  void DropRecordIfEmpty(phys::Record& r);
  void Rebuild(phys::Record& r);
  void AddRigidBody(phys::Record& r, const std::vector<Collider*>& compound);
  void AddSingleBody(phys::Record& r, Collider& c);
  void DestroyBodies(phys::Record& r);
  uint64_t KeyOf(const phys::Record& r) const;
  // Brings every body up to date with its transform (and, when full, its settings).
  void Sync(bool full);
  void SyncPose(phys::Body& b);
  void ForgetCollider(uint64_t id);

  static uint64_t PairKey(uint64_t a, uint64_t b) { return a < b ? (a << 32) | b : (b << 32) | a; }
  bool Ignored(const Collider& a, const Collider& b) const;
  bool BodiesIgnored(const phys::Body& a, const phys::Body& b) const;
  // Whether Bullet should test two bodies at all (also the controller's own filter).
  bool ShouldPair(const phys::Body& a, const phys::Body& b) const;

  // Controller support (ControllerMotion.cpp).
  void ProbeController(phys::Body& body, std::vector<phys::PairContact>& out);
  phys::Body* ControllerBody(CharacterController& cc);

  // The fixed step (PhysicsStep.cpp): what a step reads from and writes to the
  // rigid bodies, and the touching collider pairs it leaves.
  void ApplyRigidbodyInputs();
  void WriteBackDynamicPoses();
  std::map<std::pair<uint64_t, uint64_t>, phys::PairContact> TouchingPairs();
  struct StepEvent;
  std::vector<StepEvent> PairEvents(const std::map<std::pair<uint64_t, uint64_t>, phys::PairContact>& found);
  static bool Alive(const StepEvent& e);
  void DeliverTo(World& world, const StepEvent& e, Collider& receiver, Collider& other,
                 const Collision& collision);
  void Deliver(World& world, const std::vector<StepEvent>& events);
};

}  // namespace ash
