#pragma once
// Turns a signed-distance field into a closed triangle mesh (surface nets: one vertex
// per grid cell that the surface crosses, pulled onto the surface, one quad per
// crossed grid edge).
#include <functional>
#include <vector>

#include "Sdf.h"

namespace figuregen {

struct Sample {
  float d;
  int material;
};
using Field = std::function<Sample(V)>;

struct Surface {
  std::vector<V> positions;
  std::vector<V> normals;              // unit, outward
  std::vector<unsigned> indices;       // triangles, front side wound as the engine expects
  std::vector<int> triangleMaterials;  // one per triangle
};

// Meshes the part of the field inside [lo, hi] on a grid of the given cell size.
Surface Mesh(const Field& field, V lo, V hi, float cell);

// The field's outward normal at p (central differences).
V Gradient(const Field& field, V p, float h);

}  // namespace figuregen
