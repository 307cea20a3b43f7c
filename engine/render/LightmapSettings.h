#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/render/Texture.h"

namespace ash {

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

  static LightmapSettings& Of(World& world);
};

template <>
struct FieldTraits<LightmapData> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "lightmap entry"; }
  static std::string FromJson(const nlohmann::json& j, LightmapData& v, LoadContext& ctx);
  static nlohmann::json ToJson(const LightmapData& v);
};

}  // namespace ash
