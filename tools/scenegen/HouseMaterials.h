#pragma once
// The house's surfaces and furniture, shared by the parts that build the house.
#include <string>

#include "FloorPlan.h"
#include "MeshBuilder.h"
#include "SceneGraph.h"
#include "ScenePart.h"

namespace scenegen {

// A standard material by key ("floor", "wall", "darkwood", "fabric", ...). Keys of
// generated meshes tile their texture by metre; the others u by v times.
Json SurfaceMaterial(const std::string& key, float u = 1, float v = 1);

// Files a generated mesh under assets/meshes/house/<name>.mesh.json; returns its path.
std::string MeshFile(SceneContext& ctx, const std::string& name, MeshBuilder& m);
// One material per sub-mesh, in the builder's order.
Json MaterialsOf(const MeshBuilder& m);

// One piece of furniture under parent: its model drawn from the floor up, with a solid
// box collider that fills it.
void BuildFurniture(SceneContext& ctx, Node& parent, const Furniture& f);

}  // namespace scenegen
