#pragma once
#include <memory>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/System.h"
#include "engine/core/Vec3.h"
#include "engine/physics/RaycastHit.h"

namespace ash {

class Collider;
class CharacterController;
class Rigidbody;
class World;

// Whether a query sees trigger colliders.
enum class TriggerQuery { Ignore, Collide };

// The Bullet world of a World (FramePhase::Physics). Steps at time().fixedDeltaTime
// on scaled time, catching up at most kMaxStepsPerFrame steps per frame (the rest
// of a long frame is dropped); no steps at time scale 0. After each step it sends
// trigger enter/stay/exit and collision enter/stay to the behaviours of both
// objects, each call through World::SafeCall.
//
// Queries see the current poses of every collider (moved objects are synced first).
// Rays and overlaps ignore triggers unless asked: sight and interaction rays must
// pass through trigger volumes (hiding spots, strike volumes).
class PhysicsWorld : public System {
 public:
  static constexpr int kMaxStepsPerFrame = 5;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  Vec3 gravity = {0, -9.81f, 0};  // m/s²

  // First collider hit within maxDistance metres along direction (need not be unit)
  // whose object's layer is in mask. Fills hit when given and returns true on a hit.
  // A ray does not hit a collider it starts inside (the camera inside the player's
  // capsule). A zero direction or a non-positive distance hits nothing; an infinite
  // distance is capped at 1e6 m.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
               LayerMask mask = LayerMask::DefaultRaycast(), TriggerQuery triggers = TriggerQuery::Ignore);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                     LayerMask mask = LayerMask::DefaultRaycast(),
                                     TriggerQuery triggers = TriggerQuery::Ignore);
  // Colliders that touch or lie inside the sphere, each once, in registration order.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::Everything(),
                                       TriggerQuery triggers = TriggerQuery::Ignore);

  // Stops (or restores) contacts, trigger reports and controller blocking between
  // the two colliders, for the rest of the scene (cleared on scene load).
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

  // Runs one fixed step now, with callbacks (tests and benchmarks).
  void StepOnce(float dt);
  // Number of fixed steps run so far.

  void Step(FramePhase phase, World& world) override;
  void OnSceneUnloading(World& world) override;

  // ---- For colliders, bodies and controllers ----
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Wake(Rigidbody& rb);
  // A collider's shape data changed in a way the per-step check cannot see.
  void Refresh(Collider& c);
  uint32_t MoveController(CharacterController& cc, Vec3 displacement);
  struct Impl;

 private:
  World& world_;
  std::unique_ptr<Impl> impl_;
  double accumulator_ = 0;
};

}  // namespace ash
