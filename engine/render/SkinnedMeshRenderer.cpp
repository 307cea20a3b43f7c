/*
 * Describes the bone list to the type registry as the field "bones".
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

void SkinnedMeshRenderer::Describe(ash::TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Field("bones", &SkinnedMeshRenderer::bones);
}

}  // namespace ash
