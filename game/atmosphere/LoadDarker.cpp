/*
 * Applies one of two lighting set-ups in Start, writing straight into the world's LightmapSettings
 * and RenderSettings. It does not follow the store afterwards, so a new value of "Darker" has no
 * effect here until Start runs again. Flashlight is used in both branches and must be set.
 */
#include "game/atmosphere/LoadDarker.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/RenderSettings.h"

using namespace ash;

void LoadDarker::Describe(ash::TypeBuilder<LoadDarker>& t) {
  t.Field("Hex", &LoadDarker::Hex);
  t.Field("LightmapBlack", &LoadDarker::LightmapBlack);
  t.Field("FillLight", &LoadDarker::FillLight);
  t.Field("Flashlight", &LoadDarker::Flashlight);
  t.Field("lightningDataInstance", &LoadDarker::lightningDataInstance);
  t.Field("Lightmap", &LoadDarker::Lightmap);
  t.Field("Lightmap2", &LoadDarker::Lightmap2);
  t.Field("originalLightmaps", &LoadDarker::originalLightmaps);
  t.Field("LightmapColor", &LoadDarker::LightmapColor);
}

namespace {
// Darker mode covers the renderers on these lightmap indices, whatever the scene's count.
constexpr int kBlackLightmaps = 4;
}  // namespace

void LoadDarker::Start() {
  LightmapSettings& lightmaps = LightmapSettings::Of(world());
  // Taken before the list can be overwritten below, or the scene's own set would be lost.
  originalLightmaps = lightmaps.lightmaps;
  lightningDataInstance = {};
  // Only 1, or no key, means darker mode here; 0 or 2 takes the normal branch.
  if (world().prefs().GetInt("Darker", 1) == 1) {
    Flashlight->SetActive(true);
    RenderSettings& render = RenderSettings::Of(world());
    render.skybox = nullptr;
    render.fogColor = Color::Black();
    render.fogStartDistance = 0.1f;
    render.fogEndDistance = 40;
    render.ambientLight = Color::Black();
    // Replaces the whole list: a scene with 2 or 6 lightmaps ends up with 4 black ones.
    lightmaps.lightmaps.assign(kBlackLightmaps, LightmapData{LightmapBlack});
  } else {
    Flashlight->SetActive(false);
    lightmaps.lightmaps = originalLightmaps;
    lightningDataInstance = Lightmap;
  }
}
