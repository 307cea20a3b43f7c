/*
 * Cameras join the Renderer's list when enabled and leave it when disabled, and Main picks from
 * that list; without a Renderer, Main returns null.
 */
#include "engine/render/Camera.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace ash {

Camera* Camera::Main(World& world) {
  auto* r = world.GetSystem<Renderer>();
  if (!r) return nullptr;
  // A tagged camera wins wherever it stands in the list; the first active one is only the
  // fallback.
  Camera* first = nullptr;
  for (Camera* c : r->cameras()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  if (auto* r = world().GetSystem<Renderer>()) r->Add(this);
}

void Camera::OnDisable() {
  if (auto* r = world().GetSystem<Renderer>()) r->Remove(this);
}

void Camera::Describe(ash::TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace ash
