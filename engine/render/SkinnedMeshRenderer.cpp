#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

ASH_COMPONENT(SkinnedMeshRenderer, ash::RendererComponent) { t.Field("bones", &SkinnedMeshRenderer::bones); }

}  // namespace ash
