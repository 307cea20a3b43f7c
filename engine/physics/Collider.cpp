/*
 * Enters the collider into the physics world on enable and takes it out on disable; a world
 * without that system is skipped.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

void Collider::Describe(ash::TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger);
  t.Field("center", &Collider::center);
}

// Looked up on each call, so no pointer to a removed body is kept.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody>(); }

void Collider::OnEnable() {
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Add(*this);
}

void Collider::OnDisable() {
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Remove(*this);
}

}  // namespace ash
