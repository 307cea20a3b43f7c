/*
 * Registers the capsule's fields and reports its shape with odd values brought into range.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/ColliderShape.h"

namespace ash {

void CapsuleCollider::Describe(ash::TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::Describe(ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Capsule;
  out.center = center;
  out.radius = std::abs(radius);
  // Needs out.radius set first: radius 0.5 and height 0.6 give height 1, a sphere.
  out.height = std::max(std::abs(height), 2 * out.radius);
  out.axis = std::clamp(direction, 0, 2);
}

}  // namespace ash
