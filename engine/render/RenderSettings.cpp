#include "engine/render/RenderSettings.h"

#include <stdexcept>

#include "engine/core/LoadContext.h"
#include "engine/core/SceneSections.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace ash {

RenderSettings& RenderSettings::Of(World& world) {
  auto* r = world.GetSystem<Renderer>();
  if (!r) throw std::logic_error("the render module is not linked into this program");
  return r->settings();
}

namespace {
std::string ReadSection(World& world, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) return detail::Expected("an object", j);
  RenderSettings s;
  LightmapSettings l;
  for (auto& [key, value] : j.items()) {
    std::string err;
    if (key == "fog")
      err = FieldTraits<bool>::FromJson(value, s.fog, ctx);
    else if (key == "fogColor")
      err = FieldTraits<Color>::FromJson(value, s.fogColor, ctx);
    else if (key == "fogStartDistance")
      err = FieldTraits<float>::FromJson(value, s.fogStartDistance, ctx);
    else if (key == "fogEndDistance")
      err = FieldTraits<float>::FromJson(value, s.fogEndDistance, ctx);
    else if (key == "ambientLight")
      err = FieldTraits<Color>::FromJson(value, s.ambientLight, ctx);
    else if (key == "skybox") {
      err = FieldTraits<MaterialPtr>::FromJson(value, s.skybox, ctx);
      if (err.empty() && s.skybox && s.skybox->shader != "sky") err = "the sky material needs shader \"sky\"";
    } else if (key == "lightmaps")
      err = FieldTraits<std::vector<LightmapData>>::FromJson(value, l.lightmaps, ctx);
    else
      err = "unknown key (fog, fogColor, fogStartDistance, fogEndDistance, ambientLight, skybox, lightmaps)";
    if (!err.empty()) return key + ": " + err;
  }
  if (auto* r = world.GetSystem<Renderer>())
    r->StageSceneSettings(std::move(s), std::move(l), ctx.roots ? *ctx.roots : std::vector<GameObject*>{});
  return {};
}

const bool kSection = RegisterSceneSection("render", ReadSection);
}  // namespace

}  // namespace ash
