/*
 * Copies one of two texture sets onto the object's renderer. Start finds the renderer and, with
 * Menu off, applies the stored mode once; with Menu on, Update does so instead. Both go through
 * FollowStore to one of the two setters, which write by way of SetMainTexture and need objRenderer
 * to be set.
 */
#include "game/atmosphere/ChangeTexturesNightmare.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/RendererComponent.h"

using namespace ash;

void ChangeTexturesNightmare::Describe(ash::TypeBuilder<ChangeTexturesNightmare>& t) {
  t.Field("normalTextureMain", &ChangeTexturesNightmare::normalTextureMain);
  t.Field("normalTextureSecondary", &ChangeTexturesNightmare::normalTextureSecondary);
  t.Field("normalTextureTertiary", &ChangeTexturesNightmare::normalTextureTertiary);
  t.Field("Menu", &ChangeTexturesNightmare::Menu);
  t.Field("nightmareTextureMain", &ChangeTexturesNightmare::nightmareTextureMain);
  t.Field("nightmareTextureSecondary", &ChangeTexturesNightmare::nightmareTextureSecondary);
  t.Field("nightmareTextureTertiary", &ChangeTexturesNightmare::nightmareTextureTertiary);
  t.Field("objRenderer", &ChangeTexturesNightmare::objRenderer);
  t.Operation("SetNightmareTextures", &ChangeTexturesNightmare::SetNightmareTextures);
  t.Operation("SetNormalTextures", &ChangeTexturesNightmare::SetNormalTextures);
}

namespace {
// Checks the slot before writing, so a missing material ends in an error that names its index.
// Slots written earlier keep their new texture: if slot 1 is empty, slot 0 has already changed.
void SetMainTexture(RendererComponent& r, size_t index, const TexturePtr& texture) {
  if (index >= r.materials.size() || !r.materials[index])
    throw MissingReferenceError("objRenderer (no material " + std::to_string(index) + ")");
  r.materials[index]->mainTexture = texture;
}
}  // namespace

void ChangeTexturesNightmare::Start() {
  objRenderer = GetComponent<RendererComponent>();
  if (!Menu) FollowStore();
}

void ChangeTexturesNightmare::Update() {
  if (Menu) FollowStore();
}

void ChangeTexturesNightmare::FollowStore() {
  PreferenceStore& prefs = world().prefs();
  // An absent key leaves the textures as they are instead of counting as either mode.
  if (!prefs.HasKey("Nightmare")) return;
  if (prefs.GetInt("Nightmare") == 1)
    SetNightmareTextures();
  else
    SetNormalTextures();
}

void ChangeTexturesNightmare::SetNightmareTextures() {
  RendererComponent& r = *objRenderer;
  SetMainTexture(r, 0, nightmareTextureMain);
  // Slots 1 and 2 change only as a pair: a renderer with 2 materials gets just slot 0.
  if (r.materials.size() < 3) return;
  SetMainTexture(r, 1, nightmareTextureSecondary);
  SetMainTexture(r, 2, nightmareTextureTertiary);
}

void ChangeTexturesNightmare::SetNormalTextures() {
  RendererComponent& r = *objRenderer;
  SetMainTexture(r, 0, normalTextureMain);
  if (r.materials.size() < 3) return;
  SetMainTexture(r, 1, normalTextureSecondary);
  SetMainTexture(r, 2, normalTextureTertiary);
}
