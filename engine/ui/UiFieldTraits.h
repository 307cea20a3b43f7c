#pragma once
// How sprites and widget events read from and write to scene files. Included
// where a component describes such a field, never from the types' own headers.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/ui/Binding.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetEvent.h"

namespace ash {

// Sprite fields in scene files: an asset path ("assets/ui/knob.png") or null.
template <>
struct FieldTraits<SpritePtr> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "sprite"; }
  static std::string FromJson(const nlohmann::json& j, SpritePtr& v, LoadContext& ctx);
  static nlohmann::json ToJson(const SpritePtr& v);
};

// In scene files a widget event is a list of bindings.
template <typename... Args>
struct FieldTraits<WidgetEvent<Args...>> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "bindings"; }
  static std::string FromJson(const nlohmann::json& j, WidgetEvent<Args...>& v, LoadContext& ctx) {
    if (!j.is_array()) return detail::Expected("an array of bindings", j);
    v.bindings.clear();
    v.bindings.resize(j.size());  // sized once: deferred resolvers hold element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = Binding::FromJson(j[i], v.bindings[i], ctx, sizeof...(Args) == 1);
      if (!err.empty()) return "binding " + std::to_string(i) + ": " + err;
    }
    return {};
  }
  static nlohmann::json ToJson(const WidgetEvent<Args...>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& b : v.bindings) out.push_back(b.ToJson());
    return out;
  }
};

}  // namespace ash
