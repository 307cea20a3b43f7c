/*
 * Reaches the lightmap settings through the world's Renderer, decides whether baked light is on,
 * and converts a lightmap entry to and from JSON.
 */
#include "engine/render/LightmapSettings.h"

#include "engine/core/Assert.h"
#include "engine/core/World.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Renderer.h"

namespace ash {

LightmapSettings& LightmapSettings::Of(World& world) {
  auto* r = world.GetSystem<Renderer>();
  ASH_ASSERT(r, "Renderer is missing from the engine's system list");
  return r->lightmaps();
}

bool LightmapSettings::BakedLightOn() const {
  // An empty set counts as lit, but a set whose entries all lack a texture counts as dark.
  if (lightmaps.empty()) return true;
  for (const LightmapData& d : lightmaps)
    if (d.lightmapColor && !d.lightmapColor->IsBlack()) return true;
  return false;
}

std::string FieldTraits<LightmapData>::FromJson(const nlohmann::json& j, LightmapData& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return {};
  }
  if (!j.is_object()) return detail::Expected("a lightmap entry {\"lightmapColor\": texture}", j);
  // Filled apart from v, so an error leaves the old entry untouched. An object with no keys gives
  // an entry without a texture, as null does.
  LightmapData out;
  for (auto& [key, value] : j.items()) {
    if (key != "lightmapColor") return "lightmap entry: unknown key \"" + key + "\"";
    std::string err = FieldTraits<TexturePtr>::FromJson(value, out.lightmapColor, ctx);
    if (!err.empty()) return "lightmapColor: " + err;
  }
  v = out;
  return {};
}

nlohmann::json FieldTraits<LightmapData>::ToJson(const LightmapData& v) {
  return {{"lightmapColor", FieldTraits<TexturePtr>::ToJson(v.lightmapColor)}};
}

}  // namespace ash
