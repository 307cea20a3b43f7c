/*
 * Adds the volume to the world's Renderer when enabled and removes it when disabled, doing nothing
 * if the world has no Renderer. Describe exposes the profile as a field.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Renderer.h"

namespace ash {

void PostProcessVolume::OnEnable() {
  if (auto* r = world().GetSystem<Renderer>()) r->Add(this);
}

void PostProcessVolume::OnDisable() {
  if (auto* r = world().GetSystem<Renderer>()) r->Remove(this);
}

void PostProcessVolume::Describe(ash::TypeBuilder<PostProcessVolume>& t) {
  t.Field("profile", &PostProcessVolume::profile);
}

}  // namespace ash
