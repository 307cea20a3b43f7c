#pragma once
// How the render types read from and write to scene files. Included where a
// component describes a field of one of them, never from the types' own headers.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/render/Light.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/Texture.h"
#include "engine/render/Vec4.h"

namespace ash {

template <>
struct FieldTraits<Vec4> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "vector4"; }
  static std::string FromJson(const nlohmann::json& j, Vec4& v, LoadContext&) {
    float f[4];
    auto err = detail::ReadFloats(j, f, 4, "an array of 4 numbers");
    if (err.empty()) v = {f[0], f[1], f[2], f[3]};
    return err;
  }
  static nlohmann::json ToJson(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

// Scene files name the type: "point", "spot", "directional".
template <>
struct FieldTraits<LightType, void> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "light type"; }
  static std::string FromJson(const nlohmann::json& j, LightType& v, LoadContext&);
  static nlohmann::json ToJson(const LightType& v);
};

// A texture field: a path or generator name string, or null for none.
template <>
struct FieldTraits<TexturePtr> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "texture"; }
  static std::string FromJson(const nlohmann::json& j, TexturePtr& v, LoadContext& ctx);
  static nlohmann::json ToJson(const TexturePtr& v);
};

template <>
struct FieldTraits<MeshPtr> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "mesh"; }
  static std::string FromJson(const nlohmann::json& j, MeshPtr& v, LoadContext& ctx);
  static nlohmann::json ToJson(const MeshPtr& v) { return v ? nlohmann::json(v->name) : nlohmann::json(); }
};

// A material field: path or inline object (always a fresh copy), or null.
template <>
struct FieldTraits<MaterialPtr> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "material"; }
  static std::string FromJson(const nlohmann::json& j, MaterialPtr& v, LoadContext& ctx);
  static nlohmann::json ToJson(const MaterialPtr& v) { return v ? v->ToJson() : nlohmann::json(); }
};

template <>
struct FieldTraits<LightmapData> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "lightmap entry"; }
  static std::string FromJson(const nlohmann::json& j, LightmapData& v, LoadContext& ctx);
  static nlohmann::json ToJson(const LightmapData& v);
};

// Scene form: {"colorGrading": {"enabled", "contrast"}, "vignette": {"enabled",
// "intensity", "smoothness"}, "depthOfField": {"enabled", "focusDistance",
// "aperture", "focalLength"}}; missing keys keep the defaults.
template <>
struct FieldTraits<PostProcessProfilePtr> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "post-processing profile"; }
  static std::string FromJson(const nlohmann::json& j, PostProcessProfilePtr& v, LoadContext& ctx);
  static nlohmann::json ToJson(const PostProcessProfilePtr& v);
};

}  // namespace ash
