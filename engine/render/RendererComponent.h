#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Vec4.h"

namespace ash {

// What MeshRenderer and SkinnedMeshRenderer share: a mesh, the renderer's own
// materials (one per sub-mesh; the last repeats) and its baked lightmap region.
class RendererComponent : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<RendererComponent>& t);
  MeshPtr mesh;
  std::vector<MaterialPtr> materials;
  // Index into the scene's lightmap set; below 0: lit by the light probes (or ambient) and lights.
  int lightmapIndex = -1;
  // Region of the lightmap: uv1 * (x, y) + (z, w).
  Vec4 lightmapScaleOffset{1, 1, 0, 0};

  // First material, or null.
  Material* material() const { return materials.empty() ? nullptr : materials[0].get(); }
  // Material of a sub-mesh (the last one repeats), or null.
  Material* SubMeshMaterial(size_t subMesh) const {
    return materials.empty() ? nullptr : materials[std::min(subMesh, materials.size() - 1)].get();
  }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ash
