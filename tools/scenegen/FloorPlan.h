#pragma once
// The house of Scene1 as data: rooms, walls with openings, steps, rugs, furniture.
// Coordinates: x east, z north, y up; metres. Floors' top surfaces are at floorY.
#include <string>
#include <vector>

namespace scenegen {

struct Rect {
  float x0, z0, x1, z1;
  float cx() const { return (x0 + x1) / 2; }
  float cz() const { return (z0 + z1) / 2; }
  float width() const { return x1 - x0; }
  float depth() const { return z1 - z0; }
  bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

struct Room {
  std::string name;  // object name of the room's group: "LivingRoom"
  Rect area;
  float floorY = 0;
  float ceilingY = 2.8f;
};

// An opening in a wall, from..to along the wall, up to top above the wall's base.
struct Opening {
  float from, to, top;
};

// A straight wall along x (at fixed z) or along z (at fixed x).
struct Wall {
  std::string name;
  bool alongX;
  float at;        // the fixed coordinate
  float from, to;  // extent along the wall
  float baseY = 0;
  float height = 3.25f;
  std::vector<Opening> openings;
};

struct Step {
  Rect area;
  float topY;
};

struct Furniture {
  std::string name;
  float x, z;            // centre on the floor
  float w, h, d;         // size along x, y, z
  float yaw = 0;         // degrees
  std::string material;  // key into the house's material table
  float floorY = 0;
};

struct FloorPlan {
  std::vector<Room> rooms;
  Room corridor;
  Rect yard;  // outdoor ground, not part of the house
  std::vector<Wall> walls;
  std::vector<Step> steps;
  std::vector<Rect> rugs;
  std::vector<Furniture> furniture;
  float wallThickness = 0.2f;
  float playerStartX = 0, playerStartZ = 1.2f;

  const Room* FindRoom(const std::string& name) const;
};

// The one house of the game.
const FloorPlan& HousePlan();

}  // namespace scenegen
