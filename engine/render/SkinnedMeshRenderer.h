#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/RendererComponent.h"

namespace ash {

// Rigid skinning: each vertex follows one bone (the mesh's boneIndex) and is given
// in that bone's local space. Vertices without a bone, or whose bone reference is
// empty, follow the renderer's own transform.
class SkinnedMeshRenderer : public RendererComponent {
 public:
  static void Describe(ash::TypeBuilder<SkinnedMeshRenderer>& t);
  std::vector<Ref<Transform>> bones;
};

}  // namespace ash
