#include "FloorPlan.h"

namespace scenegen {

const Room* FloorPlan::FindRoom(const std::string& name) const {
  if (corridor.name == name) return &corridor;
  for (auto& r : rooms)
    if (r.name == name) return &r;
  return nullptr;
}

namespace {

// Doors are 1 m wide openings 2.1 m high; the back hall lies 0.45 m higher, up three
// steps at the north end of the corridor.
FloorPlan Build() {
  FloorPlan p;
  constexpr float kDoorTop = 2.1f;
  p.corridor = {"Corridor", {-1, 0, 1, 11}, 0, 2.8f};
  p.rooms = {
      {"LivingRoom", {-7, 0, -1, 6}, 0, 2.8f},     {"Kitchen", {-7, 6, -1, 11}, 0, 2.8f},
      {"Bedroom", {1, 0, 7, 6}, 0, 2.8f},          {"Bathroom", {1, 6, 7, 11}, 0, 2.8f},
      {"BackHall", {-7, 11, 7, 16}, 0.45f, 3.25f},
  };
  p.yard = {-14, -12, 14, 22};

  // Outer walls.
  p.walls.push_back({"WallSouth", true, 0, -7, 7, 0, 3.25f, {{-0.6f, 0.6f, kDoorTop}}});
  // The coffin stands in the back hall's north wall; its lid is the way out.
  p.walls.push_back({"WallNorth", true, 16, -7, 7, 0, 3.7f, {{0.4f, 1.2f, kDoorTop + 0.45f}}});
  p.walls.push_back({"WallWest", false, -7, 0, 16, 0, 3.7f, {}});
  p.walls.push_back({"WallEast", false, 7, 0, 16, 0, 3.7f, {}});
  // Corridor sides with the four room doors.
  p.walls.push_back(
      {"WallCorridorWest", false, -1, 0, 11, 0, 2.8f, {{2.5f, 3.5f, kDoorTop}, {8.0f, 9.0f, kDoorTop}}});
  p.walls.push_back(
      {"WallCorridorEast", false, 1, 0, 11, 0, 2.8f, {{3.0f, 4.0f, kDoorTop}, {8.5f, 9.5f, kDoorTop}}});
  // Between living room and kitchen a second door makes a loop; bedroom and bath are closed off.
  p.walls.push_back({"WallLivingKitchen", true, 6, -7, -1, 0, 2.8f, {{-5.0f, -4.0f, kDoorTop}}});
  p.walls.push_back({"WallBedBath", true, 6, 1, 7, 0, 2.8f, {}});
  // The back hall's wall, open to the corridor's steps.
  p.walls.push_back({"WallBackHall", true, 11, -7, 7, 0, 3.7f, {{-0.9f, 0.9f, kDoorTop + 0.45f}}});

  p.steps = {
      {{-1, 9.8f, 1, 10.2f}, 0.15f},
      {{-1, 10.2f, 1, 10.6f}, 0.30f},
      {{-1, 10.6f, 1, 11.1f}, 0.45f},
  };
  p.rugs = {{-5.8f, 1.2f, -2.4f, 4.4f}, {2.2f, 0.8f, 4.2f, 2.4f}, {-0.7f, 4.5f, 0.7f, 7.5f}};

  p.furniture = {
      // Living room
      {"Sofa", -6.3f, 3.0f, 0.9f, 0.85f, 2.2f, 0, "fabric"},
      {"CoffeeTable", -4.3f, 2.8f, 0.7f, 0.45f, 1.2f, 0, "darkwood"},
      // Clear of the kitchen door (x -5..-4), or the hunters go round by the corridor.
      {"Bookshelf", -2.3f, 5.7f, 2.0f, 2.0f, 0.4f, 0, "darkwood"},
      {"Armchair", -2.2f, 1.0f, 0.9f, 0.8f, 0.9f, 30, "fabric"},
      // Kitchen
      {"Counter", -6.6f, 8.5f, 0.7f, 0.95f, 4.0f, 0, "counter"},
      {"KitchenTable", -3.8f, 8.6f, 1.4f, 0.8f, 1.0f, 0, "lightwood"},
      {"Fridge", -1.7f, 10.5f, 0.8f, 1.9f, 0.7f, 0, "metal"},
      // Bedroom
      {"Bed", 5.8f, 2.0f, 2.0f, 0.6f, 2.3f, 0, "bed"},
      {"Wardrobe", 6.6f, 5.0f, 0.7f, 2.2f, 1.4f, 0, "darkwood"},
      {"Nightstand", 4.5f, 0.5f, 0.5f, 0.55f, 0.5f, 0, "lightwood"},
      // Bathroom
      {"Bathtub", 5.9f, 9.6f, 1.8f, 0.6f, 0.9f, 90, "porcelain"},
      {"Cabinet", 1.5f, 6.5f, 0.6f, 0.9f, 0.6f, 0, "lightwood"},
      {"Sink", 6.6f, 7.0f, 0.6f, 0.85f, 0.5f, 0, "porcelain"},
      // Back hall
      {"Chest", -5.5f, 15.3f, 1.2f, 0.7f, 0.6f, 0, "darkwood", 0.45f},
      {"Crates", 5.4f, 12.0f, 1.0f, 1.0f, 1.0f, 15, "crate", 0.45f},
      {"Pillar", -2.5f, 13.5f, 0.4f, 3.25f, 0.4f, 0, "plaster", 0.45f},
      {"Pillar2", 2.5f, 13.5f, 0.4f, 3.25f, 0.4f, 0, "plaster", 0.45f},
  };
  return p;
}

}  // namespace

const FloorPlan& HousePlan() {
  static const FloorPlan plan = Build();
  return plan;
}

}  // namespace scenegen
