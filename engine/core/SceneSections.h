#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Result.h"

namespace ash {

class World;
struct LoadContext;

// A top-level section of a scene file other than "objects" and "layers", read by the
// service that owns it ("render", "navigation"). Handlers run after every object of
// the new scene exists and its references resolved, before the scene replaces the
// old one; a failure fails the load and keeps the current scene. Sections are added by RegisterEngineTypes;
// a key no handler owns is an "unknown scene section".
using SceneSectionHandler = std::function<Result<>(World&, const nlohmann::json&, LoadContext&)>;
class SceneSections {
 public:
  // A key added twice is a bug.
  static void Add(const std::string& key, SceneSectionHandler handler);
  static const SceneSectionHandler* Find(const std::string& key);
};

}  // namespace ash
