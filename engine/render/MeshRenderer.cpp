/*
 * Declares MeshRenderer a component based on RendererComponent, with an empty description.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

ASH_COMPONENT(MeshRenderer, ash::RendererComponent) {}

}  // namespace ash
