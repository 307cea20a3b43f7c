/*
 * Looks up the renderer and reads the store afresh in each Update, so a mode changed in play shows
 * at the next one without any notification.
 */
#include "game/atmosphere/ChangeNightmareTextures.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace ash;

void ChangeNightmareTextures::Describe(ash::TypeBuilder<ChangeNightmareTextures>& t) {
  t.Field("Normal", &ChangeNightmareTextures::Normal);
  t.Field("Nightmare", &ChangeNightmareTextures::Nightmare);
}

void ChangeNightmareTextures::Update() {
  RendererComponent* r = GetComponent<MeshRenderer>();
  if (!r) r = GetComponent<SkinnedMeshRenderer>();
  // An object with neither renderer is skipped quietly, but a renderer without a material throws.
  if (!r) return;
  Material* m = r->material();
  if (!m) throw MissingReferenceError("materials (the renderer has none)");
  m->mainTexture = world().prefs().GetInt("Nightmare", 1) == 1 ? Nightmare : Normal;
}
