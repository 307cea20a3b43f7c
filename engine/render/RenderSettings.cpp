/*
 * Turns a scene's render section into fresh RenderSettings and LightmapSettings and stages both on
 * the world's Renderer, which adopts them once the scene has loaded. Values are parsed into locals
 * first, so a failed parse returns before anything is staged. A bad or unknown key fails the whole
 * section, except for the light probes, whose errors are logged and leave the probes unset. Of
 * gives the settings in use, not the staged ones.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Assert.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/LightProbes.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Renderer.h"

namespace ash {

namespace {

// {"texture": "assets/lightmaps/Scene1_probes.png", "origin": [x, y, z], "spacing": 0.5,
//  "counts": [nx, ny, nz]}; a failure names the key.
Result<std::shared_ptr<const LightProbes>> ReadLightProbes(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) return Fail(detail::Expected("an object", j));
  ProbeGrid grid;
  TexturePtr texture;
  // One flag per required key, in the order of names below; out of step, a missing key would be
  // reported under another's name.
  bool seen[4] = {};
  for (auto& [key, value] : j.items()) {
    std::string err;
    if (key == "texture") {
      err = FieldTraits<TexturePtr>::FromJson(value, texture, ctx);
      // A read can succeed and still leave no texture; caught here because the pointer is
      // dereferenced after the loop without another test.
      if (err.empty() && !texture) err = "expected a texture";
      seen[0] = true;
    } else if (key == "origin") {
      err = FieldTraits<Vec3>::FromJson(value, grid.origin, ctx);
      seen[1] = true;
    } else if (key == "spacing") {
      err = FieldTraits<float>::FromJson(value, grid.spacing, ctx);
      seen[2] = true;
    } else if (key == "counts") {
      if (!value.is_array() || value.size() != 3) err = detail::Expected("an array of 3 integers", value);
      // Testing err first stops at the first bad element and keeps value[i] from being touched
      // when the size check above has failed.
      for (size_t i = 0; err.empty() && i < 3; ++i) {
        // The type is tested before get, and the range as int64_t before narrowing: 4294967297
        // read straight into an int would become 1 and pass.
        if (!value[i].is_number_integer() || value[i].get<int64_t>() < 1 || value[i].get<int64_t>() > 4096)
          err = "expected an array of 3 integers in 1..4096";
        else
          grid.counts[i] = value[i].get<int>();
      }
      seen[3] = true;
    } else {
      err = "unknown key (texture, origin, spacing, counts)";
    }
    if (!err.empty()) return Fail(key + ": " + err);
  }
  const char* names[4] = {"texture", "origin", "spacing", "counts"};
  // Only the first absent key is named: {"spacing": 0.5} fails with "texture: missing".
  for (int i = 0; i < 4; ++i)
    if (!seen[i]) return Fail(std::string(names[i]) + ": missing");
  // Waits until the loop is done, since keys may come in any order and the grid and pixels are
  // needed together.
  Result<LightProbes> probes =
      LightProbes::FromImage(grid, texture->width(), texture->height(), texture->pixels());
  if (!probes) return Fail(texture->name() + ": " + probes.error());
  return std::make_shared<const LightProbes>(std::move(*probes));
}

}  // namespace

// The reference is to the Renderer's own member, whose values are overwritten at each scene load.
RenderSettings& RenderSettings::Of(World& world) {
  auto* r = world.GetSystem<Renderer>();
  ASH_ASSERT(r, "Renderer is missing from the engine's system list");
  return r->settings();
}

Result<> RenderSettings::ReadSceneSection(World& world, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) return Fail(detail::Expected("an object", j));
  // Keys that are absent keep the struct's defaults, not the values of the scene before.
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
      // A null skybox skips the shader test and is accepted.
      if (err.empty() && s.skybox && s.skybox->shader != "sky") err = "the sky material needs shader \"sky\"";
    } else if (key == "filmGrain" || key == "filmVignette") {
      float& f = key == "filmGrain" ? s.filmGrain : s.filmVignette;
      err = FieldTraits<float>::FromJson(value, f, ctx);
      // The negated range test refuses NaN too, which f < 0 || f > 1 would let through.
      if (err.empty() && !(f >= 0 && f <= 1)) err = "expected a number in 0..1";
    } else if (key == "lightmaps") {
      err = FieldTraits<std::vector<LightmapData>>::FromJson(value, l.lightmaps, ctx);
    } else if (key == "lightProbes") {
      // Light for what moves, never a reason to stop: a faulty set leaves it to the lamps.
      Result<std::shared_ptr<const LightProbes>> probes = ReadLightProbes(value, ctx);
      if (probes)
        l.probes = *probes;
      else
        Log::Error(ctx.Describe("lightProbes: " + probes.error() +
                                "; what has no lightmap is lit by the baked lamps instead"));
    } else {
      err =
          "unknown key (fog, fogColor, fogStartDistance, fogEndDistance, ambientLight, skybox, lightmaps, "
          "lightProbes, filmGrain, filmVignette)";
    }
    if (!err.empty()) return Fail(key + ": " + err);
  }
  Renderer* r = world.GetSystem<Renderer>();
  ASH_ASSERT(r, "Renderer is missing from the engine's system list");
  // Without roots an empty list is staged, which matches only a world that has no root objects.
  r->StageSceneSettings(std::move(s), std::move(l), ctx.roots ? *ctx.roots : std::vector<GameObject*>{});
  return Ok();
}

}  // namespace ash
