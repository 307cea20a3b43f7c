#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/ColliderShape.h"

namespace ash {

ASH_COMPONENT(SphereCollider, ash::Collider) { t.Field("radius", &SphereCollider::radius); }

void SphereCollider::Describe(ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Sphere;
  out.center = center;
  out.radius = std::abs(radius);
}

}  // namespace ash
