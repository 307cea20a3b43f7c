#pragma once
// Where the Scene1 benches move the player so that the hunters keep walking after her:
// three of the hunters' ground-floor waypoints, at her standing height. Taken from the
// scene, so they follow the house's layout.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace ash {

inline std::vector<Vec3> PlayerSpots(World& world) {
  std::vector<Vec3> ground;
  if (GameObject* waypoints = world.Find("Waypoints"))
    for (Transform* hunter : waypoints->transform().children())
      for (Transform* w : hunter->children())
        if (w->position().y < 0.5f && w->position().y > -0.5f) ground.push_back(w->position());
  std::vector<Vec3> spots;
  for (size_t i = 0; i < 3 && ground.size() >= 3; ++i)
    spots.push_back(ground[i * ground.size() / 3] + Vec3{0, 0.95f, 0});
  return spots;
}

}  // namespace ash
