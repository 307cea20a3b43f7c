#pragma once
#include "engine/render/RendererComponent.h"

namespace ash {

// Draws its mesh at its object's transform.
class MeshRenderer : public RendererComponent {};

}  // namespace ash
