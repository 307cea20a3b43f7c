// The house's structure from the floor plan: floors, walls with door openings,
// ceilings, steps, rugs, furniture, room lights and the yard around it.
#include <algorithm>
#include <cmath>
#include <map>

#include "Builders.h"
#include "ScenePart.h"

namespace scenegen {
namespace {

// Everything the player can stand on or bump into inside is tagged "House" (footsteps
// on boards); rugs and the yard are not (soft footsteps).
constexpr const char* kHouseTag = "House";
// What is walked on has a layer of its own, so that a test for free space at standing
// height (the stalker's) can look at walls and furniture without meeting the floor.
constexpr const char* kFloorLayer = "Floor";
constexpr int kFloorLayerIndex = 11;

Json SurfaceMaterial(const std::string& key, float u = 1, float v = 1) {
  static const std::map<std::string, std::pair<std::array<float, 3>, std::string>> table = {
      {"floor", {{1.25f, 1.15f, 1.05f}, "gen:planks"}},
      {"wall", {{1.0f, 1.0f, 1.0f}, "gen:wallpaper"}},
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

void AddWall(Node& parent, const Wall& w, float thickness) {
  Node& group = parent.Child(w.name);
  const std::string material = w.name.rfind("WallCorridor", 0) == 0 || w.name == "WallLivingKitchen" ||
                                       w.name == "WallBedBath" || w.name == "WallBackHall"
                                   ? "wall"
                                   : "outerwall";
  // A wall piece spanning a..b along the wall, from y0 to y1.
  int piece = 0;
  auto addPiece = [&](float a, float b, float y0, float y1) {
    if (b - a < 0.01f || y1 - y0 < 0.01f) return;
    Node& n = group.Child("Piece" + std::to_string(piece++)).Tag(kHouseTag);
    const float mid = (a + b) / 2, len = b - a, h = y1 - y0;
    n.At(w.alongX ? V3{mid, y0 + h / 2, w.at} : V3{w.at, y0 + h / 2, mid});
    V3 size = w.alongX ? V3{len, h, thickness} : V3{thickness, h, len};
    MakeBox(n, size, SurfaceMaterial(material, len / 1.5f, h / 1.5f));
  };
  float cursor = w.from;
  for (const Opening& o : w.openings) {
    addPiece(cursor, o.from, w.baseY, w.baseY + w.height);
    addPiece(o.from, o.to, w.baseY + o.top, w.baseY + w.height);  // lintel
    cursor = o.to;
  }
  addPiece(cursor, w.to, w.baseY, w.baseY + w.height);
}

void AddRoom(Node& parent, const Room& r) {
  Node& room = parent.Child(r.name);
  // Floors are slabs from the ground up to floorY (at least 0.2 m thick).
  const float bottom = std::min(0.0f, r.floorY - 0.2f);
  Node& floor = room.Child("Floor")
                    .Tag(kHouseTag)
                    .Layer(kFloorLayer)
                    .At({r.area.cx(), (bottom + r.floorY) / 2, r.area.cz()});
  MakeBox(floor, {r.area.width(), r.floorY - bottom, r.area.depth()},
          SurfaceMaterial("floor", r.area.width() / 2, r.area.depth() / 2));
  Node& ceiling = room.Child("Ceiling").At({r.area.cx(), r.ceilingY + 0.05f, r.area.cz()});
  MakeBox(ceiling, {r.area.width(), 0.1f, r.area.depth()},
          SurfaceMaterial("ceiling", r.area.width() / 2, r.area.depth() / 2), false);
  // One lamp per 6 m of the room's long side, spread evenly along it.
  const bool alongX = r.area.width() > r.area.depth();
  const float longSide = alongX ? r.area.width() : r.area.depth();
  const int lamps = std::max(1, int(std::ceil(longSide / 6.0f)));
  for (int i = 0; i < lamps; ++i) {
    const float f = (i + 0.5f) / lamps;
    const float x = alongX ? r.area.x0 + f * r.area.width() : r.area.cx();
    const float z = alongX ? r.area.cz() : r.area.z0 + f * r.area.depth();
    Node& light = room.Child(i == 0 ? "Lamp" : "Lamp" + std::to_string(i + 1)).At({x, r.ceilingY - 0.35f, z});
    const float reach = std::max(longSide / lamps, std::min(r.area.width(), r.area.depth()));
    MakePointLight(light, {1.0f, 0.8f, 0.58f}, 1.3f, reach * 1.6f);
    Node& bulb = light.Child("Bulb");
    bulb.scale = {0.18f, 0.18f, 0.18f};
    MakeMesh(bulb, "sphere", UnlitMaterial({1.0f, 0.9f, 0.7f, 1}));
  }
}

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1House(SceneContext& ctx) {
  using namespace scenegen;
  const FloorPlan& plan = *ctx.plan;
  ctx.graph.SetLayer(kFloorLayer, kFloorLayerIndex);
  // The yard is a root of its own so that the navigation bake of "/House" leaves it out.
  // Its top lies 5 cm under the floors, which it would otherwise flicker through.
  Node& yard = ctx.graph.Root("Yard").Layer(kFloorLayer).At({plan.yard.cx(), -0.15f, plan.yard.cz()});
  MakeBox(yard, {plan.yard.width(), 0.2f, plan.yard.depth()},
          SurfaceMaterial("yard", plan.yard.width() / 3, plan.yard.depth() / 3));

  Node& house = ctx.graph.Root("House");
  AddRoom(house, plan.corridor);
  for (const Room& r : plan.rooms) AddRoom(house, r);

  Node& walls = house.Child("Walls");
  for (const Wall& w : plan.walls) AddWall(walls, w, plan.wallThickness);

  Node& steps = house.FindChild("Corridor")->Child("Steps");
  int i = 0;
  for (const Step& s : plan.steps) {
    Node& n = steps.Child("Step" + std::to_string(i++))
                  .Tag(kHouseTag)
                  .Layer(kFloorLayer)
                  .At({s.area.cx(), s.topY / 2, s.area.cz()});
    MakeBox(n, {s.area.width(), s.topY, s.area.depth()}, SurfaceMaterial("floor", 1, 0.3f));
  }

  Node& rugs = house.Child("Rugs");
  i = 0;
  for (const Rect& r : plan.rugs) {
    // Thin, but with a collider of its own so the player stands on it rather than the floor.
    Node& n = rugs.Child("Rug" + std::to_string(i++)).Layer(kFloorLayer).At({r.cx(), 0.015f, r.cz()});
    MakeBox(n, {r.width(), 0.03f, r.depth()}, SurfaceMaterial("rug", r.width(), r.depth()));
  }

  Node& furniture = house.Child("Furniture");
  for (const Furniture& f : plan.furniture) {
    Node& n = furniture.Child(f.name).Tag(kHouseTag).At({f.x, f.floorY + f.h / 2, f.z}).Rot({0, f.yaw, 0});
    MakeBox(n, {f.w, f.h, f.d}, SurfaceMaterial(f.material, std::max(f.w, f.d), f.h));
  }
}
