#pragma once
#include <vector>

#include "engine/core/Vec3.h"

namespace ash {

// A collider's shape in its object's local space, as the physics world and the
// navigation bake read it.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 center;
  Vec3 halfExtents;                             // box
  float radius = 0;                             // sphere, capsule
  float height = 0;                             // capsule, full length with caps
  int axis = 1;                                 // capsule: 0 x, 1 y, 2 z
  const std::vector<Vec3>* vertices = nullptr;  // mesh
  const std::vector<int>* triangles = nullptr;
};

}  // namespace ash
