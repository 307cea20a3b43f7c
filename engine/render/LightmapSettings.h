#pragma once
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace ash {

class LightProbes;
class World;

// One baked lightmap. Scene form: {"lightmapColor": "assets/lightmaps/room0.png"}.
struct LightmapData {
  TexturePtr lightmapColor;
};

// The scene's lightmap set; renderers index into it. Replace entries or the whole
// set at any time: the next frame draws with it. An entry out of range or without
// a texture leaves its renderers lit like unlightmapped ones.
struct LightmapSettings {
  std::vector<LightmapData> lightmaps;
  // The same bake at points in space, for renderers without a lightmap; null: none, and
  // the baked lamps light those per pixel instead. Dark with the baked light.
  std::shared_ptr<const LightProbes> probes;

  // The baked light is on: the set is empty (nothing baked) or holds a texture that
  // is not all black. Darker mode's black set turns it off, and with it the lamps
  // that belong to the bake (Light::baked, LightFlicker).
  bool BakedLightOn() const;

  static LightmapSettings& Of(World& world);
};

}  // namespace ash
