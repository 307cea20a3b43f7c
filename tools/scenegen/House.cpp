// The house's structure from the floor plan: floors with their stairwell holes, walls
// with door and window openings, ceilings, stairs and railings, rugs, furniture, room
// lights and the yard around it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Builders.h"
#include "HouseMaterials.h"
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

// One solid piece of wall a..b along it, y0..y1; outer walls are two leaves, wallpaper
// inside and plaster out, so each face gets its own texture.
void AddWall(Node& parent, const Wall& w, const PlanRect& outline, const std::string& inner, int& piece) {
  auto box = [&](float a, float b, float y0, float y1, float offset, float thickness,
                 const std::string& mat) {
    if (b - a < 0.01f || y1 - y0 < 0.01f) return;
    Node& n = parent.Child("Piece" + std::to_string(piece++)).Tag(kHouseTag);
    const float mid = (a + b) / 2, len = b - a, h = y1 - y0;
    const float at = w.at + offset;
    n.At(w.alongX ? V3{mid, y0 + h / 2, at} : V3{at, y0 + h / 2, mid});
    V3 size = w.alongX ? V3{len, h, thickness} : V3{thickness, h, len};
    MakeBox(n, size, SurfaceMaterial(mat, len / 1.5f, h / 1.5f));
  };
  auto pieceOf = [&](float a, float b, float y0, float y1) {
    if (!w.outer) {
      box(a, b, y0, y1, 0, w.thickness, inner);
      return;
    }
    // Which side is in: towards the outline's centre.
    const float centre = w.alongX ? outline.cz() : outline.cx();
    const float in = w.at < centre ? 1.0f : -1.0f;
    box(a, b, y0, y1, in * w.thickness / 4, w.thickness / 2, inner);
    box(a, b, y0, y1, -in * w.thickness / 4, w.thickness / 2, "outerwall");
  };
  float cursor = w.from;
  const float top = w.baseY + w.height;
  for (const Opening& o : w.openings) {
    pieceOf(cursor, o.from, w.baseY, top);
    pieceOf(o.from, o.to, w.baseY + o.top, top);                           // lintel
    if (o.bottom > 0) pieceOf(o.from, o.to, w.baseY, w.baseY + o.bottom);  // sill
    cursor = o.to;
  }
  pieceOf(cursor, w.to, w.baseY, top);
}

void AddLamps(Node& room, const Room& r) {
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

std::string InnerMaterial(Level level) { return level == Level::Cellar ? "stone" : "wall"; }

}  // namespace
}  // namespace scenegen

void scenegen::BuildScene1House(SceneContext& ctx) {
  using namespace scenegen;
  const FloorPlan& plan = *ctx.plan;
  ctx.graph.SetLayer(kFloorLayer, kFloorLayerIndex);
  // The yard is a root of its own so that the navigation bake of "/House" leaves it out.
  // It rings the house, leaving the cellar's ceiling and the stairwells open, and its
  // top lies 5 cm under the floors, which it would otherwise flicker through.
  Node& yard = ctx.graph.Root("Yard");
  const PlanRect& o = plan.outline;
  const PlanRect& y = plan.yard;
  const PlanRect strips[] = {
      {y.x0, y.z0, y.x1, o.z0}, {y.x0, o.z1, y.x1, y.z1}, {y.x0, o.z0, o.x0, o.z1}, {o.x1, o.z0, y.x1, o.z1}};
  int i = 0;
  for (const PlanRect& s : strips) {
    Node& n = yard.Child("Ground" + std::to_string(i++)).Layer(kFloorLayer).At({s.cx(), -0.15f, s.cz()});
    MakeBox(n, {s.width(), 0.2f, s.depth()}, SurfaceMaterial("yard", s.width() / 3, s.depth() / 3));
  }

  Node& house = ctx.graph.Root("House");
  std::map<std::string, Node*> roomNodes;
  for (const Room& r : plan.rooms) {
    Node& room = house.Child(r.name);
    roomNodes[r.name] = &room;
    AddLamps(room, r);
  }
  for (const FloorPlan::Slab& s : plan.floors) {
    Node& room = *roomNodes[s.room];
    const int n = int(room.children.size());
    Node& floor = room.Child(n == 0 || !room.FindChild("Floor") ? "Floor" : "Floor" + std::to_string(n))
                      .Tag(kHouseTag)
                      .Layer(kFloorLayer)
                      .At({s.area.cx(), (s.bottomY + s.topY) / 2, s.area.cz()});
    const Room* r = plan.FindRoom(s.room);
    MakeBox(floor, {s.area.width(), s.topY - s.bottomY, s.area.depth()},
            SurfaceMaterial(r->level == Level::Cellar ? "cellarfloor" : "floor", s.area.width() / 2,
                            s.area.depth() / 2));
  }
  for (const FloorPlan::Slab& s : plan.ceilings) {
    Node& room = *roomNodes[s.room];
    Node& ceiling =
        room.Child(room.FindChild("Ceiling") ? "Ceiling" + std::to_string(room.children.size()) : "Ceiling")
            .At({s.area.cx(), (s.bottomY + s.topY) / 2, s.area.cz()});
    MakeBox(ceiling, {s.area.width(), s.topY - s.bottomY, s.area.depth()},
            SurfaceMaterial("ceiling", s.area.width() / 2, s.area.depth() / 2), false);
  }

  Node& walls = house.Child("Walls");
  for (const Wall& w : plan.walls) {
    Node& group = walls.Child(w.name);
    int piece = 0;
    const Level level = w.baseY < -1 ? Level::Cellar : w.baseY > 1 ? Level::Upper : Level::Ground;
    AddWall(group, w, plan.outline, InnerMaterial(level), piece);
  }

  Node& stairs = house.Child("Stairs");
  for (const Flight& f : plan.flights) {
    Node& flight = stairs.Child(f.name);
    int k = 0;
    for (const Flight::Tread& t : f.Treads()) {
      const float h = t.topY - t.baseY;
      Node& n = flight.Child("Step" + std::to_string(k++))
                    .Tag(kHouseTag)
                    .Layer(kFloorLayer)
                    .At({t.area.cx(), t.baseY + h / 2, t.area.cz()});
      MakeBox(n, {t.area.width(), h, t.area.depth()}, SurfaceMaterial("floor", 1, std::max(0.3f, h)));
    }
  }
  // Railings: a handrail on balusters between newel posts, solid to bodies and rays as
  // one box.
  for (const Wall& w : plan.railings) {
    const float length = w.to - w.from, mid = (w.from + w.to) / 2;
    Node& rail = stairs.FindChild(w.name.substr(0, w.name.find("Rail")))
                     ->Child(w.name)
                     .Tag(kHouseTag)
                     .At(w.alongX ? V3{mid, w.baseY, w.at} : V3{w.at, w.baseY, mid})
                     .Rot({0, w.alongX ? 0.0f : 90.0f, 0});
    rail.Add("BoxCollider", {{"center", Json::array({0, w.height / 2, 0})},
                             {"size", Json::array({length, w.height, w.thickness})}});
    MeshBuilder m;
    m.Box("darkwood", {0, w.height - 0.03f, 0}, {length, 0.06f, 0.08f}, 0.015f);
    m.Box("darkwood", {0, 0.04f, 0}, {length, 0.05f, 0.05f}, 0.008f);
    for (float x : {-length / 2 + 0.045f, length / 2 - 0.045f})
      m.Box("darkwood", {x, (w.height + 0.08f) / 2, 0}, {0.09f, w.height + 0.08f, 0.09f}, 0.012f);
    const int balusters = std::max(1, int(length / 0.13f));
    for (int k = 1; k < balusters; ++k)
      m.Box("lightwood", {-length / 2 + length * float(k) / float(balusters), w.height / 2, 0},
            {0.03f, w.height - 0.08f, 0.03f});
    char name[48];
    std::snprintf(name, sizeof name, "railing_%03d_%03d", int(std::lround(length * 100)),
                  int(std::lround(w.height * 100)));
    rail.Add("MeshRenderer", {{"mesh", MeshFile(ctx, name, m)}, {"materials", MaterialsOf(m)}});
  }

  Node& rugs = house.Child("Rugs");
  i = 0;
  for (size_t k = 0; k < plan.rugs.size(); ++k) {
    const PlanRect& r = plan.rugs[k];
    // Thin, but with a collider of its own so the player stands on it rather than the floor.
    Node& n = rugs.Child("Rug" + std::to_string(i++))
                  .Layer(kFloorLayer)
                  .At({r.cx(), plan.rugY[k] + 0.015f, r.cz()});
    MakeBox(n, {r.width(), 0.03f, r.depth()}, SurfaceMaterial("rug", r.width(), r.depth()));
  }

  Node& furniture = house.Child("Furniture");
  for (const Furniture& f : plan.furniture) BuildFurniture(ctx, furniture, f);
}
