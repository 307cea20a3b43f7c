#pragma once
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"

namespace ash {

// How the navigation mesh is baked. Scene section "navigation" (every key optional):
//   { "agentRadius": 0.4, "agentHeight": 1.8, "stepHeight": 0.4, "maxSlope": 45,
//     "cellSize": 0.1, "cellHeight": 0.05, "layers": ["Default", "House"],
//     "roots": ["/House"] }
// What is baked: every static solid collider (no Rigidbody, not a trigger, not a
// character controller, on an active object with the collider enabled) whose
// object's layer is in layers (default: every layer) and that lies under one of
// roots (default: the whole scene). Doors and other moving static colliders are
// kept out with a layer or a root of their own.
struct NavBakeSettings {
  float agentRadius = 0.4f;  // metres [limit: > 0]
  float agentHeight = 1.8f;  // metres
  float stepHeight = 0.4f;   // highest ledge an agent climbs, metres
  float maxSlope = 45.0f;    // degrees
  float cellSize = 0.1f;     // horizontal voxel size, metres [limit: > 0]
  float cellHeight = 0.05f;  // vertical voxel size, metres [limit: > 0]
  LayerMask layers = LayerMask::Everything();
  std::vector<std::string> roots;  // object paths; empty: the whole scene
};

}  // namespace ash
