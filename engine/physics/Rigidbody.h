#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace ash {

class PhysicsWorld;

// Makes the colliders on its own object one rigid body (child objects' colliders
// stay separate static colliders that follow their transforms).
//
// Dynamic (isKinematic false): moved by gravity, contacts and impulses; its pose is
// written back to the object after every physics step. Setting the object's
// transform from code teleports the body.
// Kinematic: follows its transform; pushes dynamic bodies; reports collisions with
// static colliders too (OnCollisionEnter/Stay), which plain Bullet would not.
// isKinematic and the other fields may be changed at any time; they take effect at
// the next physics step (or at once through SetKinematic).
class Rigidbody : public Component {
 public:
  static void Describe(ash::TypeBuilder<Rigidbody>& t);
  float mass = 1.0f;          // kg [limit: > 0]
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  // An instant change of momentum in kg·m/s (velocity += impulse / mass), applied
  // to the centre of mass. Ignored on kinematic bodies. Works right after the object
  // was activated, before its first physics step.
  void AddImpulse(Vec3 impulse);

  Vec3 velocity() const;         // m/s; zero for kinematic bodies
  Vec3 angularVelocity() const;  // rad/s
  void SetAngularVelocity(Vec3 w);
  void SetKinematic(bool kinematic);
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  Vec3 pendingImpulse_;
  Vec3 velocity_;  // mirrored from the body after each step
  Vec3 angularVelocity_;
  bool velocityDirty_ = false;  // angular velocity set from code, to push into the body
  bool sleeping_ = false;
};

}  // namespace ash
