#pragma once
// The three women of the house as scene nodes: the joints of the generated rig under
// the figure's root, named as the clips and the game code expect, and one rigidly
// skinned mesh drawn in a single call per material.
#include <array>
#include <string>

#include "SceneGraph.h"

namespace scenegen {

// Colours of her dress, skin, hair, and of a shawl where she wears one.
struct Colours {
  std::array<float, 3> cloth, skin, hair, shawl;
};

// kind: "mom", "vorna" or "ilvane". Adds the joints and a child "Body" with the mesh.
void WomanFigure(Node& root, const std::string& kind, const Colours& colours);

// The figure's joint at this path below the root ("Head", "Hips/Spine/ArmL").
Node& Joint(Node& root, const std::string& path);

// Where the left eye sits, from the head joint; the right one mirrors x.
V3 EyeOffset(const std::string& kind);

}  // namespace scenegen
