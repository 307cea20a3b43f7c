/*
 * Registers the radius field and fills in a sphere shape from center and radius; a radius of -2 is
 * reported as 2.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/ColliderShape.h"

namespace ash {

void SphereCollider::Describe(ash::TypeBuilder<SphereCollider>& t) {
  t.Field("radius", &SphereCollider::radius);
}

void SphereCollider::Describe(ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Sphere;
  out.center = center;
  out.radius = std::abs(radius);
}

}  // namespace ash
