#pragma once
// The house of Scene1 as data: rooms on three levels, the doors between them, stairs,
// windows, furniture and named places. The walls, floors with their stairwell holes and
// the railings are derived from the rooms (FloorPlan::Derive), so a room moved or a
// door added keeps every wall, opening and hole consistent.
// Coordinates: x east, z north, y up; metres. Floors' top surfaces are at floorY.
#include <string>
#include <vector>

namespace scenegen {

struct PlanRect {
  float x0, z0, x1, z1;
  float cx() const { return (x0 + x1) / 2; }
  float cz() const { return (z0 + z1) / 2; }
  float width() const { return x1 - x0; }
  float depth() const { return z1 - z0; }
  bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

enum class Level { Cellar, Ground, Upper };

struct Room {
  std::string name;  // object name of the room's group: "LivingRoom"
  PlanRect area;
  Level level = Level::Ground;
  float floorY = 0;
  float ceilingY = 2.8f;
  std::string reverb;  // reverb preset of the room's zone
};

// An opening in a wall, from..to along the wall, bottom..top above the wall's base.
struct Opening {
  float from, to, top;
  float bottom = 0;
};

// A straight wall along x (at fixed z) or along z (at fixed x).
struct Wall {
  std::string name;
  bool alongX;
  float at;        // the fixed coordinate
  float from, to;  // extent along the wall
  float baseY = 0;
  float height = 3.0f;
  std::vector<Opening> openings;
  bool outer = false;  // on the house's outline: plaster outside, wallpaper in
  float thickness = 0.2f;
};

// A doorway between two rooms of a level, centred at `at` along their shared edge.
// Without a leaf it is an open arch; leaves are hung by the openables part.
struct Doorway {
  std::string name;  // the door object's name, "KitchenDoor"
  std::string a, b;  // rooms, or "Outside" for b
  float at;
  float width = 1.0f;
  float top = 2.1f;
  bool leaf = true;
};

// A window in a room's outer wall: side 'N', 'S', 'E' or 'W'.
struct Window {
  std::string room;
  char side;
  float at;
  float width = 1.2f;
  float sill = 0.9f, top = 2.2f;
};

// A straight flight of steps on a rectangle, rising from fromY to toY in the direction
// of travel (+z or -z), each tread `run` deep.
struct Flight {
  std::string name;
  PlanRect area;
  float fromY, toY;
  int risers;
  bool north;  // travel (and rise or fall) towards +z
  // Derived: tread rectangles and their tops, first tread first.
  struct Tread {
    PlanRect area;
    float topY, baseY;
  };
  std::vector<Tread> Treads() const;
};

struct Furniture {
  std::string name;
  std::string kind;  // which generated model: "bed", "table", "wardrobe", ...
  std::string room;
  float x, z;     // centre on the floor
  float w, h, d;  // size along x, y, z before the yaw
  float yaw = 0;  // degrees
  float floorY = 0;
};

// A named spot for a part to put something: position and heading.
struct Place {
  std::string name;
  float x, y, z;
  float yaw = 0;
};

struct FloorPlan {
  std::vector<Room> rooms;
  std::vector<Doorway> doorways;
  std::vector<Window> windows;
  std::vector<Flight> flights;
  std::vector<Furniture> furniture;
  std::vector<Place> places;
  std::vector<PlanRect> rugs;
  std::vector<float> rugY;
  PlanRect outline;  // the house's footprint
  PlanRect yard;     // outdoor ground around it
  std::vector<Place> momWaypoints, vornaWaypoints;

  // Derived by Derive().
  std::vector<Wall> walls;
  struct Slab {
    std::string room;
    PlanRect area;
    float bottomY, topY;
  };
  std::vector<Slab> floors;    // room floors less the stairwell holes
  std::vector<Slab> ceilings;  // under the floor above, with the same holes
  std::vector<Wall> railings;  // round the stairwell holes, but at a flight's top

  const Room* FindRoom(const std::string& name) const;
  const Room* RoomAt(Level level, float x, float z) const;
  // The floor's height under (x, z) on a level, stairs included.
  float FloorAt(Level level, float x, float z) const;
  // A named place; the generator stops with a message when it is missing.
  const Place& At(const std::string& name) const;
  const Doorway& Door(const std::string& name) const;
  // Fills walls and floors from rooms, doorways, windows and flights.
  void Derive();
};

// The one house of the game.
const FloorPlan& HousePlan();

}  // namespace scenegen
