/*
 * Keeps the component in the Renderer's registry while it is enabled, and describes its fields by
 * name for the type registry.
 */
#include "engine/render/RendererComponent.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Renderer.h"

namespace ash {

void RendererComponent::OnEnable() {
  // In a world without a Renderer the component is simply not registered.
  if (auto* r = world().GetSystem<Renderer>()) r->Add(this);
}

void RendererComponent::OnDisable() {
  if (auto* r = world().GetSystem<Renderer>()) r->Remove(this);
}

void RendererComponent::Describe(ash::TypeBuilder<RendererComponent>& t) {
  t.Field("mesh", &RendererComponent::mesh);
  t.Field("materials", &RendererComponent::materials);
  t.Field("lightmapIndex", &RendererComponent::lightmapIndex);
  t.Field("lightmapScaleOffset", &RendererComponent::lightmapScaleOffset);
}

}  // namespace ash
