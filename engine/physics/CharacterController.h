#pragma once
#include <cstdint>

#include "engine/physics/Collider.h"

namespace ash {

// Sides of the capsule that touched something during the last Move.
enum CollisionFlags : uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

// An upright capsule (radius, height around center) that moves only through Move:
// collide-and-slide on Bullet convex sweeps against solid colliders (dynamic bodies
// included; triggers and colliders of its own object excluded). It slides along
// walls, steps onto ledges up to stepOffset high, walks slopes up to slopeLimit
// degrees (steeper ones block like walls and are slid down), keeps skinWidth of
// clearance and is pushed out when something moves into it.
//
// It is also a solid collider in the world: rays hit it, triggers see it and
// dynamic bodies bounce off it. Every physics step it reports OnCollisionStay (and
// OnCollisionEnter on first contact) to the behaviours of its own object and of
// each solid object it touches (within skinWidth), static ones included.
class CharacterController : public Collider {
 public:
  static void Describe(ash::TypeBuilder<CharacterController>& t);
  float radius = 0.5f;
  float height = 2.0f;       // full height including caps
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;   // metres
  float skinWidth = 0.02f;   // metres

  // Moves by displacement (world metres) and returns what it touched. Non-finite
  // displacements are ignored. Does nothing while disabled or out of the world.
  uint32_t Move(Vec3 displacement);
  // Whether the last Move ended standing on a surface no steeper than slopeLimit.
  bool isGrounded() const { return grounded_; }
  uint32_t collisionFlags() const { return flags_; }
  // Displacement actually made by the last Move, divided by the frame time.
  Vec3 velocity() const { return velocity_; }

 protected:
  void Describe(ColliderShape& out) const override;

 private:
  friend class PhysicsWorld;
  bool grounded_ = false;
  uint32_t flags_ = kCollidedNone;
  Vec3 velocity_;
};

}  // namespace ash
