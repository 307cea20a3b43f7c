/*
 * Reads both modes in each Update and writes the result into the UI images and the world's
 * RenderSettings, over whatever was set there since the last frame. The modes are not exclusive:
 * the tint depends on "Nightmare" alone, while darker mode wins over nightmare for fog and sky.
 */
#include "game/atmosphere/NightmareController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"

using namespace ash;

void NightmareController::Describe(ash::TypeBuilder<NightmareController>& t) {
  t.Field("UI", &NightmareController::UI);
  t.Field("SkyBox", &NightmareController::SkyBox);
  t.Field("SkyBoxNM", &NightmareController::SkyBoxNM);
  t.Field("FogColor", &NightmareController::FogColor);
  t.Field("FogColorNM", &NightmareController::FogColorNM);
  t.Field("Menu", &NightmareController::Menu);
}

void NightmareController::Update() {
  // Both read with default 1: an empty store shows both modes at once.
  const bool nightmare = world().prefs().GetInt("Nightmare", 1) == 1;
  // Any value but 0 counts as darker here.
  const bool darker = world().prefs().GetInt("Darker", 1) != 0;
  for (Ref<Image>& image : UI) image->color = nightmare ? FogColorNM : Color::White();
  RenderSettings& render = RenderSettings::Of(world());
  if (darker) {
    render.fogColor = Color::Black();
    render.skybox = nullptr;
  } else if (nightmare) {
    // This red is fixed in the code; FogColorNM tints only the images.
    render.fogColor = {1, 0, 0, 1};
    render.skybox = SkyBoxNM;
  } else {
    render.fogColor = FogColor;
    render.skybox = SkyBox;
  }
}
