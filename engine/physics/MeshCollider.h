#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace ash {

// Triangle mesh in the object's local space (center is added to every vertex).
// Static or kinematic only: on a dynamic body it is left out with a warning.
// triangles holds three vertex indices per triangle; out-of-range indices make the
// collider stay out of the world with an error in the log.
class MeshCollider : public Collider {
 public:
  static void Describe(ash::TypeBuilder<MeshCollider>& t);
  std::vector<Vec3> vertices;
  std::vector<int> triangles;

  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

 protected:
  void Describe(ColliderShape& out) const override;
};

}  // namespace ash
