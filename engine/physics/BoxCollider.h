#pragma once
#include "engine/physics/Collider.h"

namespace ash {

// Box of size metres (full extents, local axes) around center.
class BoxCollider : public Collider {
 public:
  static void Describe(ash::TypeBuilder<BoxCollider>& t);
  Vec3 size = Vec3::One();

 protected:
  void Describe(ColliderShape& out) const override;
};

}  // namespace ash
