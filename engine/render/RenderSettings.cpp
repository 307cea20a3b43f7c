#include "engine/render/RenderSettings.h"

#include "engine/core/Assert.h"
#include "engine/core/LoadContext.h"
#include "engine/core/World.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Renderer.h"

namespace ash {

RenderSettings& RenderSettings::Of(World& world) {
  auto* r = world.GetSystem<Renderer>();
  ASH_ASSERT(r, "Renderer is missing from the engine's system list");
  return r->settings();
}

Result<> RenderSettings::ReadSceneSection(World& world, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) return Fail(detail::Expected("an object", j));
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
    } else if (key == "filmGrain" || key == "filmVignette") {
      float& f = key == "filmGrain" ? s.filmGrain : s.filmVignette;
      err = FieldTraits<float>::FromJson(value, f, ctx);
      if (err.empty() && !(f >= 0 && f <= 1)) err = "expected a number in 0..1";
    } else if (key == "lightmaps")
      err = FieldTraits<std::vector<LightmapData>>::FromJson(value, l.lightmaps, ctx);
    else
      err =
          "unknown key (fog, fogColor, fogStartDistance, fogEndDistance, ambientLight, skybox, lightmaps, "
          "filmGrain, filmVignette)";
    if (!err.empty()) return Fail(key + ": " + err);
  }
  Renderer* r = world.GetSystem<Renderer>();
  ASH_ASSERT(r, "Renderer is missing from the engine's system list");
  r->StageSceneSettings(std::move(s), std::move(l), ctx.roots ? *ctx.roots : std::vector<GameObject*>{});
  return Ok();
}

}  // namespace ash
