/*
 * Stores velocity and impulse requests on the component until the fixed step hands them to Bullet
 * and mirrors the results back. Enabling registers the component with PhysicsWorld and disabling
 * removes it. The setters also call Wake, so that a sleeping body takes part in the next step. In
 * a world without a PhysicsWorld the requests are just stored.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

void Rigidbody::Describe(ash::TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass);
  t.Field("drag", &Rigidbody::drag);
  t.Field("angularDrag", &Rigidbody::angularDrag);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("freezeRotation", &Rigidbody::freezeRotation);
}

void Rigidbody::AddImpulse(Vec3 impulse) {
  if (isKinematic) return;
  // Adds up until the next step: (0, 2, 0) and (0, 3, 0) arrive as one impulse of (0, 5, 0).
  pendingImpulse_ += impulse;
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Wake(*this);
}

Vec3 Rigidbody::velocity() const { return isKinematic ? Vec3::Zero() : velocity_; }

Vec3 Rigidbody::angularVelocity() const { return isKinematic ? Vec3::Zero() : angularVelocity_; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  velocityDirty_ = true;
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Wake(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Wake(*this);
}

bool Rigidbody::IsSleeping() const { return sleeping_; }

void Rigidbody::OnEnable() {
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Add(*this);
}

void Rigidbody::OnDisable() {
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Remove(*this);
}

}  // namespace ash
