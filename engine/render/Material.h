#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Result.h"
#include "engine/core/Vec2.h"
#include "engine/render/Texture.h"

namespace ash {

struct LoadContext;

// How a surface is drawn. Shaders: "standard" (lightmap or ambient plus lights,
// fog), "unlit" (colour times texture, fog), "sky" (procedural gradient turned by
// "_Rotation" in degrees; "_TopColor"/"_HorizonColor" come from color and
// horizonColor), "cutout" (standard, texels under 0.5 alpha discarded).
//
// Scene form: an asset path to a material file ("assets/materials/Wood.json") or
// an inline object {"shader", "color", "mainTexture", "mainTextureScale",
// "horizonColor", "floats": {"_Rotation": 0}}. A renderer always gets its own copy.
class Material {
 public:
  std::string shader = "standard";
  Color color = Color::White();
  TexturePtr mainTexture;       // null: white
  Vec2 mainTextureScale{1, 1};  // tiling
  Vec2 mainTextureOffset{0, 0};
  Color horizonColor{0.4f, 0.45f, 0.5f, 1};  // sky only
  Color emission = Color::Black();

  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name, float fallback = 0) const;
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  const std::map<std::string, float>& floats() const { return floats_; }

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
  // Reads the inline object form; a failure names the faulty key.
  static Result<std::shared_ptr<Material>> FromJson(const nlohmann::json& j, LoadContext& ctx);
  nlohmann::json ToJson() const;

 private:
  std::map<std::string, float> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace ash
