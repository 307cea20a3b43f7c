#pragma once
#include "engine/physics/Collider.h"

namespace ash {

// Capsule around center along a local axis. height is the full length including
// both caps (never less than 2 * radius).
class CapsuleCollider : public Collider {
 public:
  static void Describe(ash::TypeBuilder<CapsuleCollider>& t);
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0: x, 1: y, 2: z

 protected:
  void Describe(ColliderShape& out) const override;
};

}  // namespace ash
