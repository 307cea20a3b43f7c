/*
 * Keeps one program-wide map from section key to handler, which Add fills and Find reads.
 */
#include "engine/core/SceneSections.h"

#include <map>

#include "engine/core/Assert.h"

namespace ash {

namespace {
std::map<std::string, SceneSectionHandler>& Sections() {
  static std::map<std::string, SceneSectionHandler> sections;
  return sections;
}
}  // namespace

void SceneSections::Add(const std::string& key, SceneSectionHandler handler) {
  ASH_ASSERT(!Sections().count(key), "a scene section is added twice");
  Sections()[key] = std::move(handler);
}

// Null when the key has no handler. A returned pointer survives later Add calls, since std::map
// doesn't move its nodes.
const SceneSectionHandler* SceneSections::Find(const std::string& key) {
  auto it = Sections().find(key);
  return it == Sections().end() ? nullptr : &it->second;
}

}  // namespace ash
