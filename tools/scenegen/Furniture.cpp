// The house's furniture and its materials.
#include <algorithm>
#include <map>

#include "Builders.h"
#include "HouseMaterials.h"

namespace scenegen {

Json SurfaceMaterial(const std::string& key, float u, float v) {
  static const std::map<std::string, std::pair<std::array<float, 3>, std::string>> table = {
      {"floor", {{1.25f, 1.15f, 1.05f}, "gen:planks"}},
      {"cellarfloor", {{0.55f, 0.53f, 0.5f}, "gen:plaster"}},
      {"wall", {{1.0f, 1.0f, 1.0f}, "gen:wallpaper"}},
      {"stone", {{0.6f, 0.58f, 0.55f}, "gen:plaster"}},
      {"outerwall", {{0.75f, 0.72f, 0.68f}, "gen:plaster"}},
      {"ceiling", {{0.8f, 0.78f, 0.74f}, "gen:plaster"}},
      {"plaster", {{0.85f, 0.83f, 0.78f}, "gen:plaster"}},
      {"rug", {{0.55f, 0.12f, 0.1f}, "gen:checker"}},
      {"yard", {{0.22f, 0.3f, 0.16f}, "gen:plaster"}},
      {"fabric", {{0.35f, 0.3f, 0.45f}, "gen:plaster"}},
      {"darkwood", {{0.55f, 0.4f, 0.32f}, "gen:planks"}},
      {"lightwood", {{1.2f, 1.05f, 0.85f}, "gen:planks"}},
      {"counter", {{0.7f, 0.68f, 0.64f}, "gen:plaster"}},
      {"metal", {{0.72f, 0.74f, 0.76f}, ""}},
      {"bed", {{0.78f, 0.76f, 0.7f}, "gen:checker"}},
      {"porcelain", {{0.92f, 0.92f, 0.9f}, ""}},
      {"crate", {{0.9f, 0.75f, 0.55f}, "gen:planks"}},
  };
  auto& [color, texture] = table.at(key);
  return Material(color, texture, u, v);
}

namespace {
const char* MaterialOf(const std::string& kind) {
  static const std::map<std::string, const char*> table = {
      {"console", "darkwood"},     {"coatstand", "darkwood"}, {"table", "lightwood"},
      {"chair", "darkwood"},       {"sideboard", "darkwood"}, {"sofa", "fabric"},
      {"armchair", "fabric"},      {"bookshelf", "darkwood"}, {"counter", "counter"},
      {"stove", "metal"},          {"fridge", "metal"},       {"desk", "darkwood"},
      {"toilet", "porcelain"},     {"basin", "porcelain"},    {"shelf", "lightwood"},
      {"crate", "crate"},          {"bench", "lightwood"},    {"bed", "bed"},
      {"nightstand", "lightwood"}, {"wardrobe", "darkwood"},  {"dresser", "lightwood"},
      {"bathtub", "porcelain"},    {"cot", "lightwood"},      {"toychest", "lightwood"},
      {"trunk", "darkwood"},       {"boiler", "metal"},       {"winerack", "darkwood"},
  };
  auto it = table.find(kind);
  return it == table.end() ? "darkwood" : it->second;
}
}  // namespace

void BuildFurniture(Node& parent, const Furniture& f) {
  Node& n = parent.Child(f.name).Tag("House").At({f.x, f.floorY + f.h / 2, f.z}).Rot({0, f.yaw, 0});
  MakeBox(n, {f.w, f.h, f.d}, SurfaceMaterial(MaterialOf(f.kind), std::max(f.w, f.d), f.h));
}

}  // namespace scenegen
