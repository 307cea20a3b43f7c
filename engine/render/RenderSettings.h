#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Result.h"
#include "engine/render/Material.h"

namespace ash {

class World;
struct LoadContext;

// Scene-wide look, set from the scene section "render" and changed by the game at
// run time:
//   "render": {"fog": true, "fogColor": [r,g,b,a], "fogStartDistance": 0, "fogEndDistance": 300,
//              "ambientLight": [r,g,b], "skybox": <material or null>,
//              "lightmaps": [{"lightmapColor": "..."}], "lightProbes": {...} (RenderSettings.cpp),
//              "filmGrain": 0, "filmVignette": 0}
// A scene without the section gets the defaults below.
struct RenderSettings {
  bool fog = false;  // linear fog on everything but the sky
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  // Sky material (shader "sky"); null: the camera's background colour.
  MaterialPtr skybox;
  // The film look of every quality level but the lowest, 0..1: noise that moves each
  // frame, so dark areas have texture instead of flat bands, and a darkening of the
  // corners beneath the post-processing profile's own vignette.
  float filmGrain = 0;
  float filmVignette = 0;

  static RenderSettings& Of(World& world);
  // Reads the scene section "render"; the settings take effect with the scene.
  static Result<> ReadSceneSection(World& world, const nlohmann::json& section, LoadContext& ctx);
};

}  // namespace ash
