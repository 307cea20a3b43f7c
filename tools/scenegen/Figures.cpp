/*
 * Places a generated rig in the scene graph as nodes and binds a skinned mesh to them. WomanFigure
 * has to run before Joint, which walks the nodes it made; EyeOffset needs only the kind and
 * touches no node.
 */
#include "Figures.h"

#include <stdexcept>

#include "../figuregen/FigureRig.h"
#include "Builders.h"

namespace scenegen {

void WomanFigure(Node& root, const std::string& kind, const Colours& c) {
  const auto rig = figurerig::Rig(kind);
  std::vector<Node*> nodes;
  for (const auto& j : rig) {
    // The rig must list a parent before its children, since nodes holds only the joints made so
    // far.
    Node& parent = j.parent < 0 ? root : *nodes[j.parent];
    V3 at{j.x, j.y, j.z};
    if (j.parent >= 0) {
      const auto& p = rig[j.parent];
      // Rig positions share one origin, while a node's is relative to its parent: y 1.5 under 1.2
      // becomes 0.3.
      at = {j.x - p.x, j.y - p.y, j.z - p.z};
    }
    nodes.push_back(&parent.Child(j.name).At(at));
  }
  Json bones = Json::array();
  for (Node* n : nodes) bones.push_back(n->Path());
  // Sub-mesh order of the generator: dress, skin, hair, dark hollows, shawl, nails and teeth.
  const std::string ramp = "assets/textures/figure_shade.png";
  Json materials = Json::array({Material(c.cloth, ramp), Material(c.skin, ramp), Material(c.hair, ramp),
                                Material({0.015f, 0.01f, 0.01f}, ramp), Material(c.shawl, ramp),
                                Material({0.45f, 0.4f, 0.3f}, ramp)});
  root.Child("Body").Add(
      "SkinnedMeshRenderer",
      {{"mesh", "assets/meshes/" + kind + ".mesh.json"}, {"materials", materials}, {"bones", bones}});
}

Node& Joint(Node& root, const std::string& path) {
  Node* n = &root;
  size_t start = 0;
  // With <=, an empty path or a trailing slash still looks up an empty name instead of returning
  // the node reached so far.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    n = n->FindChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (!n) throw std::runtime_error(root.Path() + " has no joint " + path);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return *n;
}

V3 EyeOffset(const std::string& kind) {
  V3 e;
  figurerig::EyeOffset(kind, e[0], e[1], e[2]);
  return e;
}

}  // namespace scenegen
