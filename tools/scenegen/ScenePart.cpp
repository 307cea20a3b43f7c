#include "ScenePart.h"

#include <algorithm>
#include <set>

namespace scenegen {

namespace {
std::vector<ScenePart>& Parts() {
  static std::vector<ScenePart> parts;
  return parts;
}
}  // namespace

bool RegisterScenePart(ScenePart part) {
  Parts().push_back(std::move(part));
  return true;
}

std::vector<ScenePart> PartsOf(const std::string& scene) {
  std::vector<ScenePart> out;
  for (auto& p : Parts())
    if (p.scene == scene) out.push_back(p);
  std::sort(out.begin(), out.end(),
            [](auto& a, auto& b) { return a.rank != b.rank ? a.rank < b.rank : a.name < b.name; });
  return out;
}

std::vector<std::string> SceneNames() {
  std::set<std::string> names;
  for (auto& p : Parts()) names.insert(p.scene);
  return {names.begin(), names.end()};
}

}  // namespace scenegen
