/*
 * Registers the box's size and reports its shape as half extents.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/ColliderShape.h"

namespace ash {

void BoxCollider::Describe(ash::TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size); }

void BoxCollider::Describe(ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Box;
  out.center = center;
  // The sign of size is dropped: -2 gives a half extent of 1.
  out.halfExtents = {std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f, std::abs(size.z) * 0.5f};
}

}  // namespace ash
