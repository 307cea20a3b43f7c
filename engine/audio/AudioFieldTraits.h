#pragma once
// How the audio types read from and write to scene files. Included where a
// component describes a field of one of them, never from the types' own headers.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/UnitFloat.h"
#include "engine/core/FieldTraits.h"

namespace ash {

template <>
struct FieldTraits<UnitFloat> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "number in 0..1"; }
  static std::string FromJson(const nlohmann::json& j, UnitFloat& v, LoadContext&) {
    float f;
    if (std::string err = detail::ReadFloat(j, f); !err.empty()) return err;
    v = f;
    return {};
  }
  static nlohmann::json ToJson(const UnitFloat& v) { return float(v); }
};

// Scene fields of clip type take an asset path ("assets/sounds/roar.ogg") or null.
template <>
struct FieldTraits<std::shared_ptr<AudioClip>> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "audio clip"; }
  static std::string FromJson(const nlohmann::json& j, std::shared_ptr<AudioClip>& v, LoadContext& ctx);
  static nlohmann::json ToJson(const std::shared_ptr<AudioClip>& v);
};

}  // namespace ash
