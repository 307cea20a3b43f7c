#pragma once
// Small helpers that write the engine's components in scene form, so that the
// field names of engine components live in one place.
#include <string>

#include "SceneGraph.h"

namespace scenegen {

// Inline material: shader "standard" with a colour, an optional texture and tiling.
Json Material(std::array<float, 3> color, const std::string& texture = {}, float tileU = 1, float tileV = 1);
Json UnlitMaterial(std::array<float, 4> color);

// A solid box of the given size centred on the node (the node is scaled to size),
// drawn with the material; with a collider unless solid is false.
void MakeBox(Node& node, V3 size, Json material, bool solid = true);
void MakeMesh(Node& node, const std::string& mesh, Json material);
void MakePointLight(Node& node, std::array<float, 3> color, float intensity, float range);

// A locked steel box 0.7 by 0.46 by 0.5 m about the node, its lid hinged at the back.
// The front's collider is on the box's own object, what the hand's ray must hit; the
// other walls are colliders of their own, and the lid is solid, so that what lies inside
// is reached only once it opens. Returns the lid's hinge.
Node& SteelBox(Node& box, Json steel, std::array<float, 3> lidColor);

}  // namespace scenegen
