/*
 * Registers the controller's tuning fields, describes its upright capsule and hands each move to
 * the physics world, which does the sweeping and stores the results.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

void CharacterController::Describe(ash::TypeBuilder<CharacterController>& t) {
  t.Field("radius", &CharacterController::radius);
  t.Field("height", &CharacterController::height);
  t.Field("slopeLimit", &CharacterController::slopeLimit);
  t.Field("stepOffset", &CharacterController::stepOffset);
  t.Field("skinWidth", &CharacterController::skinWidth);
}

uint32_t CharacterController::Move(Vec3 displacement) {
  // This return leaves isGrounded, collisionFlags and velocity as they were.
  if (!IsActiveAndEnabled() || !IsInWorld()) return kCollidedNone;
  auto* pw = world().GetSystem<PhysicsWorld>();
  return pw ? pw->MoveController(*this, displacement) : kCollidedNone;
}

void CharacterController::Describe(ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Capsule;
  out.center = center;
  out.radius = std::abs(radius);
  // The total height covers both caps: radius 0.5 and height 0.8 give 1.
  out.height = std::max(std::abs(height), 2 * out.radius);
  out.axis = 1;
}

}  // namespace ash
