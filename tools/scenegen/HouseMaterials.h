#pragma once
// The house's surfaces and furniture, shared by the parts that build the house.
#include <string>

#include "FloorPlan.h"
#include "SceneGraph.h"

namespace scenegen {

// A standard material by key ("floor", "wall", "darkwood", "fabric", ...), its texture
// tiled u by v times.
Json SurfaceMaterial(const std::string& key, float u = 1, float v = 1);

// One piece of furniture under parent: a solid box collider on the node, the model drawn
// below it.
void BuildFurniture(Node& parent, const Furniture& f);

}  // namespace scenegen
