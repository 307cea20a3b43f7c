#pragma once
// How animation clips read from and write to scene files. Included where a
// component describes a clip field, never from AnimationClip.h.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldTraits.h"

namespace ash {

// Scene fields of clip type take an asset path ("assets/clips/lodaUt.json") or an
// inline clip object in the file format above.
template <>
struct FieldTraits<std::shared_ptr<AnimationClip>> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "animation clip"; }
  static std::string FromJson(const nlohmann::json& j, std::shared_ptr<AnimationClip>& v, LoadContext& ctx);
  static nlohmann::json ToJson(const std::shared_ptr<AnimationClip>& v);
};

}  // namespace ash
