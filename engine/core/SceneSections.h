#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ash {

class World;
struct LoadContext;

// A top-level section of a scene file other than "objects" and "layers", read by the
// service that owns it ("render", "navigation"). Handlers run after every object of
// the new scene exists and its references resolved, before the scene replaces the
// old one; a returned message fails the load.
using SceneSectionHandler = std::function<std::string(World&, const nlohmann::json&, LoadContext&)>;
bool RegisterSceneSection(const std::string& key, SceneSectionHandler handler);
const SceneSectionHandler* FindSceneSection(const std::string& key);

}  // namespace ash
