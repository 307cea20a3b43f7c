#pragma once
#include "engine/physics/Collider.h"

namespace ash {

// Sphere around center; a non-uniform object scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  static void Describe(ash::TypeBuilder<SphereCollider>& t);
  float radius = 0.5f;

 protected:
  void Describe(ColliderShape& out) const override;
};

}  // namespace ash
