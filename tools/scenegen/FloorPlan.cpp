#include "FloorPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace scenegen {

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scenegen: floor plan: %s\n", what.c_str());
  std::exit(1);
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Height of a level's walls: floor to the top of the slab above.
struct LevelSpan {
  float baseY, height;
};
LevelSpan SpanOf(Level level) {
  switch (level) {
    case Level::Cellar:
      return {-3.0f, 3.0f};
    case Level::Ground:
      return {0.0f, 3.0f};
    case Level::Upper:
      return {3.0f, 3.0f};
  }
  return {0, 3};
}

const char* LevelName(Level level) {
  switch (level) {
    case Level::Cellar:
      return "Cellar";
    case Level::Ground:
      return "Ground";
    case Level::Upper:
      return "Upper";
  }
  return "";
}

// Subtracts a hole from a rectangle: up to four pieces (south, north, west, east strips).
std::vector<PlanRect> Subtract(const PlanRect& r, const PlanRect& hole) {
  if (hole.x1 <= r.x0 || hole.x0 >= r.x1 || hole.z1 <= r.z0 || hole.z0 >= r.z1) return {r};
  std::vector<PlanRect> out;
  const float hz0 = std::max(r.z0, hole.z0), hz1 = std::min(r.z1, hole.z1);
  if (hz0 > r.z0) out.push_back({r.x0, r.z0, r.x1, hz0});
  if (hz1 < r.z1) out.push_back({r.x0, hz1, r.x1, r.z1});
  if (hole.x0 > r.x0) out.push_back({r.x0, hz0, hole.x0, hz1});
  if (hole.x1 < r.x1) out.push_back({hole.x1, hz0, r.x1, hz1});
  return out;
}

}  // namespace

std::vector<Flight::Tread> Flight::Treads() const {
  std::vector<Tread> out;
  const int treads = risers - 1;
  const float run = area.depth() / float(treads);
  const float base = std::min(fromY, toY);
  for (int k = 1; k <= treads; ++k) {
    const float top = fromY + (toY - fromY) * float(k) / float(risers);
    const float a = north ? area.z0 + run * float(k - 1) : area.z1 - run * float(k);
    out.push_back({{area.x0, a, area.x1, a + run}, top, base});
  }
  return out;
}

const Room* FloorPlan::FindRoom(const std::string& name) const {
  for (auto& r : rooms)
    if (r.name == name) return &r;
  return nullptr;
}

const Room* FloorPlan::RoomAt(Level level, float x, float z) const {
  for (auto& r : rooms)
    if (r.level == level && r.area.Contains(x, z)) return &r;
  return nullptr;
}

float FloorPlan::FloorAt(Level level, float x, float z) const {
  for (const Flight& f : flights)
    if (f.area.Contains(x, z))
      for (const Flight::Tread& t : f.Treads())
        if (t.area.Contains(x, z) && (SpanOf(level).baseY == std::min(f.fromY, f.toY))) return t.topY;
  const Room* r = RoomAt(level, x, z);
  return r ? r->floorY : SpanOf(level).baseY;
}

const Place& FloorPlan::At(const std::string& name) const {
  for (auto& p : places)
    if (p.name == name) return p;
  Fail("no place \"" + name + "\"");
}

const Doorway& FloorPlan::Door(const std::string& name) const {
  for (auto& d : doorways)
    if (d.name == name) return d;
  Fail("no doorway \"" + name + "\"");
}

void FloorPlan::Derive() {
  walls.clear();
  floors.clear();
  // Every room edge, gathered into wall lines per level; overlapping or touching
  // stretches on one line become one wall.
  using Key = std::tuple<int, bool, long>;
  std::map<Key, std::vector<std::pair<float, float>>> lines;
  auto key = [](Level l, bool alongX, float at) { return Key{int(l), alongX, std::lround(at * 1000)}; };
  for (const Room& r : rooms) {
    lines[key(r.level, true, r.area.z0)].push_back({r.area.x0, r.area.x1});
    lines[key(r.level, true, r.area.z1)].push_back({r.area.x0, r.area.x1});
    lines[key(r.level, false, r.area.x0)].push_back({r.area.z0, r.area.z1});
    lines[key(r.level, false, r.area.x1)].push_back({r.area.z0, r.area.z1});
  }
  for (auto& [k, spans] : lines) {
    auto [levelIndex, alongX, atMm] = k;
    const Level level = Level(levelIndex);
    const float at = float(atMm) / 1000.0f;
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<float, float>> merged;
    for (auto s : spans) {
      if (!merged.empty() && s.first <= merged.back().second + 1e-3f)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    for (auto [from, to] : merged) {
      Wall w;
      w.alongX = alongX;
      w.at = at;
      const bool outer = alongX ? (Near(at, outline.z0) || Near(at, outline.z1))
                                : (Near(at, outline.x0) || Near(at, outline.x1));
      w.outer = outer && level != Level::Cellar;
      // Closing the corners: each wall reaches half a thickness past its ends.
      w.from = from - w.thickness / 2;
      w.to = to + w.thickness / 2;
      const LevelSpan span = SpanOf(level);
      w.baseY = span.baseY;
      w.height = span.height;
      char name[96];
      std::snprintf(name, sizeof name, "%s%s%s%+.1f_%+.1f", LevelName(level), alongX ? "Z" : "X",
                    at < 0 ? "m" : "p", std::fabs(at), from);
      w.name = name;
      for (char& c : w.name)
        if (c == '.' || c == '+' || c == '-') c = c == '.' ? 'd' : (c == '+' ? 'p' : 'm');
      walls.push_back(std::move(w));
    }
  }

  // The wall a room's side lies on, and the span along it.
  auto wallOf = [&](Level level, bool alongX, float at, float along) -> Wall& {
    for (Wall& w : walls)
      if (SpanOf(level).baseY == w.baseY && w.alongX == alongX && Near(w.at, at) && along > w.from &&
          along < w.to)
        return w;
    Fail(std::string("no wall at ") + std::to_string(at));
  };
  auto cut = [&](Wall& w, float from, float to, float bottom, float top, const std::string& what) {
    for (const Opening& o : w.openings)
      if (from < o.to && to > o.from) Fail(what + " overlaps another opening");
    if (from < w.from + w.thickness / 2 - 1e-3f || to > w.to - w.thickness / 2 + 1e-3f)
      Fail(what + " runs past the end of its wall");
    w.openings.push_back({from, to, top, bottom});
  };
  for (const Doorway& d : doorways) {
    const Room* a = FindRoom(d.a);
    if (!a) Fail("doorway " + d.name + ": no room " + d.a);
    const PlanRect& ra = a->area;
    bool alongX = false;
    float at = 0;
    if (d.b == "Outside") {
      // The side of the outline the room touches, found from the centre.
      if (Near(ra.z0, outline.z0)) {
        alongX = true;
        at = ra.z0;
      } else if (Near(ra.z1, outline.z1)) {
        alongX = true;
        at = ra.z1;
      } else {
        Fail("doorway " + d.name + ": room does not touch the outline's south or north");
      }
    } else {
      const Room* b = FindRoom(d.b);
      if (!b || b->level != a->level) Fail("doorway " + d.name + ": no room " + d.b + " on its level");
      const PlanRect& rb = b->area;
      if (Near(ra.x1, rb.x0) || Near(ra.x0, rb.x1)) {
        at = Near(ra.x1, rb.x0) ? ra.x1 : ra.x0;
      } else if (Near(ra.z1, rb.z0) || Near(ra.z0, rb.z1)) {
        alongX = true;
        at = Near(ra.z1, rb.z0) ? ra.z1 : ra.z0;
      } else {
        Fail("doorway " + d.name + ": " + d.a + " and " + d.b + " share no wall");
      }
      const float lo = alongX ? std::max(ra.x0, rb.x0) : std::max(ra.z0, rb.z0);
      const float hi = alongX ? std::min(ra.x1, rb.x1) : std::min(ra.z1, rb.z1);
      if (d.at - d.width / 2 < lo - 1e-3f || d.at + d.width / 2 > hi + 1e-3f)
        Fail("doorway " + d.name + " lies outside the wall the rooms share");
    }
    cut(wallOf(a->level, alongX, at, d.at), d.at - d.width / 2, d.at + d.width / 2, 0, d.top,
        "doorway " + d.name);
  }
  for (const Window& win : windows) {
    const Room* r = FindRoom(win.room);
    if (!r) Fail("window: no room " + win.room);
    const bool alongX = win.side == 'N' || win.side == 'S';
    const float at = win.side == 'N'   ? r->area.z1
                     : win.side == 'S' ? r->area.z0
                     : win.side == 'E' ? r->area.x1
                                       : r->area.x0;
    Wall& w = wallOf(r->level, alongX, at, win.at);
    if (!w.outer) Fail("window of " + win.room + " in an inner wall");
    cut(w, win.at - win.width / 2, win.at + win.width / 2, win.sill, win.top, "window of " + win.room);
  }
  for (Wall& w : walls)
    std::sort(w.openings.begin(), w.openings.end(),
              [](const Opening& a, const Opening& b) { return a.from < b.from; });

  // Floors: slabs 0.2 m thick under each room, open over the flights that arrive there.
  for (const Room& r : rooms) {
    std::vector<PlanRect> pieces = {r.area};
    for (const Flight& f : flights) {
      const float high = std::max(f.fromY, f.toY);
      if (!Near(high, r.floorY)) continue;
      std::vector<PlanRect> next;
      for (const PlanRect& p : pieces)
        for (const PlanRect& q : Subtract(p, f.area)) next.push_back(q);
      pieces = std::move(next);
    }
    for (const PlanRect& p : pieces)
      if (p.width() > 0.01f && p.depth() > 0.01f) floors.push_back({r.name, p, r.floorY - 0.2f, r.floorY});
    std::vector<PlanRect> above = {r.area};
    for (const Flight& f : flights) {
      if (!Near(std::max(f.fromY, f.toY), r.ceilingY + 0.2f)) continue;
      std::vector<PlanRect> next;
      for (const PlanRect& p : above)
        for (const PlanRect& q : Subtract(p, f.area)) next.push_back(q);
      above = std::move(next);
    }
    for (const PlanRect& p : above)
      if (p.width() > 0.01f && p.depth() > 0.01f)
        ceilings.push_back({r.name, p, r.ceilingY - 0.02f, r.ceilingY});
  }

  // Railings on the upper level of each flight: along both sides unless a wall is there,
  // and across the far end; the end a flight arrives at stays open.
  railings.clear();
  for (const Flight& f : flights) {
    const float high = std::max(f.fromY, f.toY);
    const bool topAtNorth = (f.toY > f.fromY) == f.north;
    auto againstWall = [&](float x) {
      for (const Wall& w : walls)
        if (!w.alongX && Near(w.baseY, high) && std::fabs(w.at - x) < 0.15f && w.from <= f.area.z0 &&
            w.to >= f.area.z1)
          return true;
      return false;
    };
    constexpr float kRail = 0.06f;
    auto rail = [&](const std::string& side, bool alongX, float at, float from, float to) {
      Wall w;
      w.name = f.name + "Rail" + side;
      w.alongX = alongX;
      w.at = at;
      w.from = from;
      w.to = to;
      w.baseY = high;
      w.height = 1.0f;
      w.thickness = kRail;
      railings.push_back(w);
    };
    if (!againstWall(f.area.x0))
      rail("West", false, f.area.x0 - kRail / 2, f.area.z0 - kRail, f.area.z1 + kRail);
    if (!againstWall(f.area.x1))
      rail("East", false, f.area.x1 + kRail / 2, f.area.z0 - kRail, f.area.z1 + kRail);
    const float farEnd = topAtNorth ? f.area.z0 - kRail / 2 : f.area.z1 + kRail / 2;
    rail("End", true, farEnd, f.area.x0 - kRail, f.area.x1 + kRail);
  }
}

namespace {

constexpr float kGround = 0, kUpper = 3.0f, kCellar = -3.0f;

// Ground floor: hall with the stairs up, living and dining rooms, a corridor, kitchen,
// study, bathroom, pantry and the back hall with the stairs down. Upper floor: landing,
// corridor, three bedrooms, the nursery, a bathroom and the attic. Cellar: its hall at
// the foot of the stairs, the boiler room, the wine cellar and a store room. The
// corridors ring the rooms twice on the ground floor and once upstairs, so a chase can
// circle.
FloorPlan Build() {
  FloorPlan p;
  p.outline = {-10, 0, 10, 14};
  p.yard = {-26, -18, 26, 32};
  auto room = [&](const char* name, PlanRect a, Level level, const char* reverb) {
    const float y = level == Level::Ground ? kGround : level == Level::Upper ? kUpper : kCellar;
    p.rooms.push_back({name, a, level, y, y + 2.8f, reverb});
  };
  room("Hall", {-4, 0, 1.5f, 6.5f}, Level::Ground, "Corridor");
  room("DiningRoom", {-10, 0, -4, 6.5f}, Level::Ground, "WoodenRoom");
  room("LivingRoom", {1.5f, 0, 10, 6.5f}, Level::Ground, "LivingRoom");
  room("Corridor", {-10, 6.5f, 3, 8.1f}, Level::Ground, "Corridor");
  room("Kitchen", {-10, 8.1f, -4, 14}, Level::Ground, "WoodenRoom");
  room("Study", {-4, 8.1f, 0.5f, 14}, Level::Ground, "LivingRoom");
  room("Bathroom", {0.5f, 8.1f, 3, 11}, Level::Ground, "Bathroom");
  room("Pantry", {0.5f, 11, 3, 14}, Level::Ground, "WoodenRoom");
  room("BackHall", {3, 6.5f, 10, 14}, Level::Ground, "Cellar");
  room("Landing", {-1, 0, 3, 6.5f}, Level::Upper, "Corridor");
  room("UpperCorridor", {-10, 6.5f, 3, 8.1f}, Level::Upper, "Corridor");
  room("MasterBedroom", {3, 0, 10, 8.1f}, Level::Upper, "WoodenRoom");
  room("Bedroom", {-10, 0, -5, 6.5f}, Level::Upper, "WoodenRoom");
  room("UpperBathroom", {-5, 0, -1, 6.5f}, Level::Upper, "Bathroom");
  room("Nursery", {-10, 8.1f, -5, 14}, Level::Upper, "WoodenRoom");
  room("GuestRoom", {-5, 8.1f, -1, 14}, Level::Upper, "WoodenRoom");
  room("Attic", {-1, 8.1f, 10, 14}, Level::Upper, "WoodenRoom");
  room("CellarHall", {5, 6.5f, 10, 14}, Level::Cellar, "Cellar");
  room("BoilerRoom", {0, 9, 5, 14}, Level::Cellar, "Cellar");
  room("WineCellar", {0, 4, 5, 9}, Level::Cellar, "Cellar");
  room("CellarStore", {5, 4, 10, 6.5f}, Level::Cellar, "Cellar");

  p.doorways = {
      // Ground floor.
      {"FrontDoor", "Hall", "Outside", -1.8f, 1.2f, 2.2f},
      {"HallDoor", "Hall", "Corridor", -1.5f},
      {"DiningDoor", "Hall", "DiningRoom", 3.2f},
      {"DiningCorridorDoor", "DiningRoom", "Corridor", -7.5f},
      {"KitchenDoor", "Corridor", "Kitchen", -6.5f},
      // Swings into the kitchen: it opens once and for good, and opened into the study it
      // would shut the player into the corner by the code box.
      {"StudyKitchenDoor", "Study", "Kitchen", 12.5f},
      {"StudyDoor", "Corridor", "Study", -1.8f},
      {"BathroomDoor", "Corridor", "Bathroom", 1.75f},
      {"PantryDoor", "BackHall", "Pantry", 12.5f},
      {"BackHallArch", "Corridor", "BackHall", 7.3f, 1.4f, 2.4f, false},
      {"LivingRoomDoor", "Corridor", "LivingRoom", 2.25f},
      {"LivingBackDoor", "LivingRoom", "BackHall", 6.5f},
      // The coffin stands in the back hall's outer wall; its lid is the way out.
      {"CoffinOpening", "BackHall", "Outside", 5.5f, 0.8f, 2.1f, false},
      // Upper floor.
      {"BedroomDoor", "Landing", "MasterBedroom", 3.0f},
      {"LandingArch", "Landing", "UpperCorridor", 1.0f, 3.6f, 2.4f, false},
      {"UpperBathroomDoor", "Landing", "UpperBathroom", 2.0f},
      {"UpperBathroomCorridorDoor", "UpperCorridor", "UpperBathroom", -3.0f},
      {"SmallBedroomDoor", "UpperCorridor", "Bedroom", -7.5f},
      {"NurseryDoor", "UpperCorridor", "Nursery", -7.5f},
      {"GuestRoomDoor", "UpperCorridor", "GuestRoom", -3.0f},
      {"AtticDoor", "UpperCorridor", "Attic", 1.0f},
      {"AtticBedroomDoor", "MasterBedroom", "Attic", 6.5f},
      // Cellar.
      {"BoilerRoomDoor", "CellarHall", "BoilerRoom", 13.0f},
      {"WineCellarDoor", "CellarHall", "WineCellar", 7.5f},
      {"CellarArch", "WineCellar", "BoilerRoom", 2.5f, 1.2f, 2.1f, false},
      // Swings out into the hall: opened into the store room it would wall off the box.
      {"CellarStoreDoor", "CellarStore", "CellarHall", 6.5f},
  };

  // Up from the hall along its east wall; down from the back hall along its east wall.
  p.flights = {
      {"HallStairs", {0.3f, 1.0f, 1.5f, 5.2f}, kGround, kUpper, 16, true},
      {"CellarStairs", {8.7f, 8.0f, 9.9f, 12.2f}, kGround, kCellar, 16, true},
  };

  p.places = {
      {"PlayerStart", -7.5f, kUpper, 2.0f, 0},
      {"MomStart", -8.0f, kGround, 11.5f, 90},
      {"VornaStart", 7.0f, kGround, 1.2f, -45},
      {"Crowbar", 7.6f, 0.4625f, 2.8f, 35},
      {"Bensin", 8.4f, kUpper + 0.145f, 10.0f, 70},
      {"Generator", 1.2f, kCellar, 13.45f, 0},
      {"DiscPlayer", 2.7f, kCellar, 13.5f, 0},
      // Boxes: the front faces the room (+z of the box turned by yaw).
      {"CodeBox", -2.5f, kGround + 0.25f, 13.6f, 180},
      {"CrowbarBox", 8.3f, kCellar + 0.25f, 4.45f, 0},
      {"Coffin", 5.5f, kGround, 13.9f, 0},
      {"KeyOnTheBed", -4.1f, kUpper + 0.63f, 10.8f, 40},
      {"KeyOnTheArmchair", 5.5f, 0.83f, 1.2f, -60},
      {"KeyOnTheChest", 5.0f, kUpper + 0.73f, 13.45f, 15},
      {"KeyOnTheKitchenTable", -6.8f, 0.83f, 11.0f, 70},
      // Drawer fronts; each slides out along the front's facing.
      {"CounterDrawer", -9.18f, 0.75f, 10.2f, 90},
      {"CounterDrawer2", -9.18f, 0.75f, 11.8f, 90},
      {"NightstandDrawer", 9.33f, kUpper + 0.38f, 1.9f, -90},
      {"DeskDrawer", -1.3f, 0.62f, 12.13f, 180},
      // Hiding spots: the corner a spot's local frame starts from, and its turn.
      {"HideMasterWardrobe", 3.1f, kUpper, 7.9f, 90},
      {"HideCoatCloset", 8.1f, kGround, 13.9f, 180},
      {"HideCellarCabinet", 4.9f, kCellar, 4.1f, -90},
      {"HideGuestLoftBed", -3.4f, kUpper, 12.3f, 0},
      // The crawl across the attic, from its door.
      {"CrawlTrigger", 1.0f, kUpper + 1.45f, 8.8f, 0},
      {"CrawlStart", -0.5f, kUpper, 12.0f, 90},
  };

  // Waypoints: the mother's stand about the rooms. The old woman keeps to the dining
  // room, and wherever her walk ends there she stays until she hears or finds him: from
  // there she watches the hall through its doorway, the way from the stairs to the
  // rest of the house, yet stands more than her reach from every passage, key and tool
  // (through the floors too), so a careful player crosses the hall out of her sight.
  // Her walk there from the living room crosses the hall as he comes down.
  p.momWaypoints = {
      {"Hall", -2.4f, kGround, 2.0f},         {"DiningRoom", -8.8f, kGround, 5.2f},
      {"LivingRoom", 4.5f, kGround, 4.0f},    {"Corridor", -4.5f, kGround, 7.3f},
      {"Kitchen", -6.0f, kGround, 10.0f},     {"Study", -2.6f, kGround, 10.6f},
      {"Bathroom", 1.4f, kGround, 9.6f},      {"Pantry", 2.0f, kGround, 12.2f},
      {"BackHall", 6.0f, kGround, 9.8f},      {"Landing", -0.3f, kUpper, 4.0f},
      {"UpperCorridor", -5.5f, kUpper, 7.3f}, {"MasterBedroom", 5.5f, kUpper, 4.5f},
      {"Bedroom", -6.3f, kUpper, 1.6f},       {"UpperBathroom", -2.6f, kUpper, 3.0f},
      {"Nursery", -7.5f, kUpper, 11.0f},      {"GuestRoom", -2.4f, kUpper, 10.6f},
      {"Attic", 3.0f, kUpper, 11.0f},         {"AtticEast", 7.2f, kUpper, 11.2f},
      {"CellarHall", 7.0f, kCellar, 12.0f},   {"BoilerRoom", 2.5f, kCellar, 11.6f},
      {"WineCellar", 2.5f, kCellar, 6.6f},    {"CellarStore", 7.6f, kCellar, 5.3f},
  };
  p.vornaWaypoints = {
      {"DiningSideboard", -8.9f, kGround, 3.9f},
      {"DiningWestCorner", -8.9f, kGround, 1.6f},
      {"DiningFrontCorner", -6.4f, kGround, 1.2f},
  };

  // Furniture: name, model, room, centre x z, size w h d, yaw.
  auto put = [&](const char* name, const char* kind, const char* roomName, float x, float z, float w, float h,
                 float d, float yaw = 0) {
    const Room* r = p.FindRoom(roomName);
    if (!r) Fail(std::string("furniture ") + name + ": no room " + roomName);
    p.furniture.push_back({name, kind, roomName, x, z, w, h, d, yaw, r->floorY});
  };
  // Hall
  put("HallTable", "console", "Hall", -3.7f, 5.0f, 1.2f, 0.8f, 0.45f, 90);
  put("CoatStand", "coatstand", "Hall", -3.6f, 0.5f, 0.4f, 1.8f, 0.4f);
  // Dining room
  put("DiningTable", "table", "DiningRoom", -7.0f, 3.0f, 1.0f, 0.76f, 2.0f);
  put("DiningChair1", "chair", "DiningRoom", -8.0f, 2.5f, 0.45f, 0.95f, 0.45f, 90);
  put("DiningChair2", "chair", "DiningRoom", -8.0f, 3.5f, 0.45f, 0.95f, 0.45f, 90);
  put("DiningChair3", "chair", "DiningRoom", -6.0f, 2.5f, 0.45f, 0.95f, 0.45f, -90);
  put("DiningChair4", "chair", "DiningRoom", -6.0f, 3.5f, 0.45f, 0.95f, 0.45f, -90);
  put("Sideboard", "sideboard", "DiningRoom", -9.6f, 3.0f, 1.8f, 0.9f, 0.5f, 90);
  // Living room
  put("Sofa", "sofa", "LivingRoom", 9.35f, 3.0f, 2.2f, 0.85f, 0.9f, -90);
  put("CoffeeTable", "table", "LivingRoom", 7.6f, 3.0f, 0.7f, 0.45f, 1.2f);
  put("Armchair", "armchair", "LivingRoom", 5.5f, 1.2f, 0.9f, 0.8f, 0.9f, 30);
  put("Bookshelf", "bookshelf", "LivingRoom", 4.0f, 0.32f, 2.0f, 2.0f, 0.4f);
  put("SideTable", "table", "LivingRoom", 2.1f, 4.4f, 0.5f, 0.7f, 0.5f);
  // Kitchen
  put("Counter", "counter", "Kitchen", -9.55f, 11.0f, 3.6f, 0.95f, 0.7f, 90);
  put("Stove", "stove", "Kitchen", -8.5f, 13.5f, 0.7f, 0.9f, 0.7f, 180);
  put("Fridge", "fridge", "Kitchen", -5.1f, 13.5f, 0.8f, 1.9f, 0.7f, 180);
  put("KitchenTable", "table", "Kitchen", -6.8f, 11.0f, 1.4f, 0.8f, 1.0f);
  put("KitchenChair1", "chair", "Kitchen", -6.5f, 10.2f, 0.45f, 0.95f, 0.45f, 0);
  put("KitchenChair2", "chair", "Kitchen", -7.1f, 11.8f, 0.45f, 0.95f, 0.45f, 180);
  // Study
  put("Desk", "desk", "Study", -1.0f, 12.5f, 1.4f, 0.76f, 0.7f, 180);
  put("DeskChair", "chair", "Study", -1.0f, 11.8f, 0.45f, 0.95f, 0.45f, 180);
  put("StudyShelf", "bookshelf", "Study", 0.18f, 10.6f, 2.0f, 2.0f, 0.4f, -90);
  put("StudyArmchair", "armchair", "Study", -3.3f, 9.5f, 0.8f, 0.8f, 0.8f, 45);
  // Bathroom and pantry
  put("Toilet", "toilet", "Bathroom", 2.6f, 10.5f, 0.4f, 0.8f, 0.6f, 180);
  put("Basin", "basin", "Bathroom", 0.86f, 10.2f, 0.45f, 0.85f, 0.5f, 90);
  put("PantryShelf", "shelf", "Pantry", 0.85f, 12.5f, 2.4f, 1.9f, 0.5f, 90);
  put("PantryCrates", "crate", "Pantry", 1.9f, 13.45f, 0.8f, 0.8f, 0.8f);
  // Back hall
  put("Bench", "bench", "BackHall", 3.35f, 10.0f, 1.4f, 0.45f, 0.4f, 90);
  // Master bedroom
  put("Bed", "bed", "MasterBedroom", 8.7f, 3.5f, 2.0f, 0.6f, 2.3f, -90);
  put("Nightstand", "nightstand", "MasterBedroom", 9.6f, 1.9f, 0.5f, 0.55f, 0.5f, -90);
  put("Wardrobe", "wardrobe", "MasterBedroom", 6.0f, 0.4f, 1.4f, 2.1f, 0.6f);
  put("Dresser", "dresser", "MasterBedroom", 3.4f, 5.0f, 1.2f, 0.9f, 0.5f, 90);
  // Small bedroom, where the player wakes
  put("SmallBed", "bed", "Bedroom", -9.0f, 1.6f, 1.2f, 0.55f, 2.1f, 180);
  put("ChestOfDrawers", "dresser", "Bedroom", -5.5f, 1.0f, 1.0f, 0.9f, 0.5f, -90);
  // Upper bathroom
  put("Bathtub", "bathtub", "UpperBathroom", -4.43f, 3.5f, 0.9f, 0.6f, 1.8f);
  put("Sink", "basin", "UpperBathroom", -2.6f, 0.4f, 0.5f, 0.85f, 0.45f);
  put("Toilet2", "toilet", "UpperBathroom", -1.42f, 4.5f, 0.45f, 0.8f, 0.6f, -90);
  // Nursery
  put("Cot", "cot", "Nursery", -9.3f, 12.5f, 0.7f, 1.0f, 1.3f);
  put("ToyChest", "toychest", "Nursery", -6.0f, 13.5f, 0.8f, 0.5f, 0.5f, 180);
  put("RockingChair", "chair", "Nursery", -6.0f, 10.2f, 0.5f, 1.0f, 0.6f, -120);
  // Guest room
  put("GuestBed", "bed", "GuestRoom", -4.3f, 10.5f, 1.2f, 0.6f, 2.0f, 180);
  // Attic
  put("AtticCrates", "crate", "Attic", 2.5f, 13.25f, 1.0f, 1.0f, 1.0f, 15);
  put("Trunk", "trunk", "Attic", 5.0f, 13.45f, 1.2f, 0.7f, 0.6f, 180);
  put("AtticCrates2", "crate", "Attic", 9.3f, 13.3f, 0.9f, 0.9f, 0.9f, -20);
  put("OldChair", "chair", "Attic", -0.3f, 10.2f, 0.5f, 0.95f, 0.5f, 60);
  put("RockingHorse", "rockinghorse", "Nursery", -9.1f, 9.9f, 0.3f, 0.75f, 0.9f, 20);
  put("Teddy", "teddy", "Nursery", -7.0f, 13.55f, 0.32f, 0.42f, 0.26f, 170);
  // Cellar
  put("WorkBench", "bench", "CellarHall", 5.4f, 10.5f, 1.6f, 0.9f, 0.6f, 90);
  put("Boiler", "boiler", "BoilerRoom", 0.6f, 10.6f, 0.8f, 1.6f, 0.8f);
  put("WineRack", "winerack", "WineCellar", 0.35f, 6.5f, 3.0f, 1.8f, 0.5f, 90);
  put("WineRack2", "winerack", "WineCellar", 2.3f, 4.35f, 2.0f, 1.8f, 0.5f);
  put("StoreShelf", "shelf", "CellarStore", 9.65f, 5.2f, 2.0f, 1.9f, 0.5f, -90);
  put("StoreCrates", "crate", "CellarStore", 5.6f, 4.6f, 0.8f, 0.8f, 0.8f, -15);

  // Windows in the outer walls, sills above the furniture beneath them.
  p.windows = {
      {"Hall", 'S', 0.5f},          {"DiningRoom", 'S', -7.0f},    {"DiningRoom", 'W', 3.0f},
      {"LivingRoom", 'S', 7.5f},    {"LivingRoom", 'E', 3.0f},     {"Kitchen", 'W', 11.0f, 1.2f, 1.1f, 2.2f},
      {"Study", 'N', -0.8f},        {"BackHall", 'E', 10.2f},      {"Bedroom", 'W', 3.6f},
      {"Bedroom", 'S', -7.5f},      {"UpperBathroom", 'S', -4.0f}, {"Landing", 'S', 2.3f},
      {"MasterBedroom", 'S', 8.5f}, {"MasterBedroom", 'E', 6.3f},  {"Nursery", 'W', 10.5f},
      {"Nursery", 'N', -7.5f},      {"GuestRoom", 'N', -4.3f},     {"Attic", 'N', 1.0f},
      {"Attic", 'N', 7.0f},         {"Attic", 'E', 10.6f},
  };

  p.rugs = {{-2.6f, 1.6f, -0.8f, 4.6f}, {5.4f, 2.0f, 8.6f, 4.6f},  {-9.5f, 7.0f, 2.5f, 7.6f},
            {-8.2f, 1.2f, -6.8f, 4.4f}, {-9.0f, 6.9f, 2.6f, 7.7f}, {5.6f, 2.4f, 7.6f, 4.6f}};
  p.rugY = {kGround, kGround, kGround, kUpper, kUpper, kUpper};
  p.Derive();
  return p;
}

}  // namespace

const FloorPlan& HousePlan() {
  static const FloorPlan plan = Build();
  return plan;
}

}  // namespace scenegen
