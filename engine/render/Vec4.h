#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/FieldTraits.h"

namespace ash {

// Four floats; used for a lightmap scale-offset (x, y scale; z, w offset).
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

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

}  // namespace ash
