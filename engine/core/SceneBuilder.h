#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/LoadContext.h"
#include "engine/core/Vec3.h"

namespace ash {

class GameObject;
class World;

// Builds objects and components from a scene file's "objects" entries, setting
// fields through the type registry; the first fault is kept, named by file, object
// path and field.
struct SceneBuilder {
  World& world;
  LoadContext& ctx;
  std::string error;

  bool Fail(const std::string& message);
  bool ReadVec3(const nlohmann::json& o, const char* key, Vec3& out);
  bool Object(const nlohmann::json& o, GameObject* parent, const std::string& parentPath);
  bool Component(const nlohmann::json& c, GameObject& obj, const std::string& path);
};

}  // namespace ash
