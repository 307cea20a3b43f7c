#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Vec4.h"

namespace ash {
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace ash

// Every frame, gives a skinned mesh the baked lightmap region of a static twin, so both
// sample the same texels (black ones in darker mode).
class CustomSkinnedMeshRenderer : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<CustomSkinnedMeshRenderer>& t);
  static void SetLightmapProperties(ash::SkinnedMeshRenderer& renderer, int lightmapIndex,
                                    ash::Vec4 lightmapScaleOffset);

  void Update() override;

  // Fields, in declaration order.
  ash::Ref<ash::MeshRenderer> sourceMeshRenderer;
  ash::Ref<ash::SkinnedMeshRenderer> targetSkinnedMeshRenderer;
};
