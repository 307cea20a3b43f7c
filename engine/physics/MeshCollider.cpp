/*
 * Exposes a mesh's two arrays as fields, swaps them at run time and describes the shape by
 * pointing at them, so the arrays must stay in place while a description is in use.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace ash {

void MeshCollider::Describe(ash::TypeBuilder<MeshCollider>& t) {
  t.Field("vertices", &MeshCollider::vertices);
  t.Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::vector<Vec3> v, std::vector<int> tris) {
  vertices = std::move(v);
  triangles = std::move(tris);
  // The per-step key covers just the array sizes, so new data with equal counts would not show up
  // there.
  if (auto* pw = world().GetSystem<PhysicsWorld>()) pw->Refresh(*this);
}

void MeshCollider::Describe(ColliderShape& out) const {
  out.kind = ColliderShape::Kind::Mesh;
  out.center = center;
  out.vertices = &vertices;
  out.triangles = &triangles;
}

}  // namespace ash
