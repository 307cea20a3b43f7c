/*
 * Draws a patrol target by random index, refusing an empty list before the draw.
 */
#include "game/enemies/Waypoints.h"

#include "engine/core/World.h"

using namespace ash;

Ref<Transform> PickRandomWaypoint(World& world, const std::vector<Ref<Transform>>& waypoints) {
  if (waypoints.empty()) throw MissingReferenceError("hedefNoktalari (no waypoint)");
  // The upper bound is exclusive: three waypoints give 0, 1 or 2.
  int i = world.random().Range(0, int(waypoints.size()));
  return waypoints[size_t(i)];
}
