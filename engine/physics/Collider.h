#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Vec3.h"

namespace ash {

class Rigidbody;
class PhysicsWorld;
struct ColliderShape;

// A collision volume on its object's layer, in the object's local space (scaled,
// rotated and placed with the object's transform, which it follows every physics
// step and before every query).
//
// Kinds of body: a collider on an object with a Rigidbody belongs to that body
// (dynamic or kinematic); any other collider is static, but may still be moved by
// game code or animation (doors) and follows its transform. A CharacterController
// is its own kinematic body.
//
// Solid colliders block rays, controllers and dynamic bodies. Triggers
// (isTrigger) block nothing; they report OnTriggerEnter/Stay/Exit to the
// behaviours of both objects. Disabling the collider, deactivating or destroying its
// object takes it out of the world at once (no exit callbacks are sent for it).
// Colliders on the same object never collide with each other. Static colliders
// touch nothing: a pair is tested only when at least one side is a rigid body or a
// character controller.
//
// Shape fields are read when the collider enters the world and again at every
// physics step, so changes made by game code take effect at the next step.
class Collider : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Collider>& t);
  bool isTrigger = false;
  Vec3 center;  // local offset of the shape's centre

  // The Rigidbody on the same object, if any.
  Rigidbody* attachedRigidbody() const;
  // True while the collider is in the physics world.
  bool IsInWorld() const { return physicsId_ != 0; }

  // The shape in the object's local space, before the object's scale (for the
  // physics world and the navigation bake).
  virtual void Describe(ColliderShape& out) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  uint64_t physicsId_ = 0;  // registration serial; 0 while out of the world
};

}  // namespace ash
