/*
 * Writes renderers, colliders and lights as JSON components on scene nodes. The material functions
 * only build a value, which MakeMesh moves into a one-entry materials list. MakeBox adds the scale
 * and the collider, and SteelBox puts six such boxes together into a container with a hinged lid.
 */
#include "Builders.h"

namespace scenegen {

Json Material(std::array<float, 3> color, const std::string& texture, float tileU, float tileV) {
  Json m;
  m["shader"] = "standard";
  m["color"] = Json::array({color[0], color[1], color[2], 1.0f});
  // Tiling is written only along with a texture; without one, tileU and tileV are dropped.
  if (!texture.empty()) {
    m["mainTexture"] = texture;
    m["mainTextureScale"] = Json::array({tileU, tileV});
  }
  return m;
}

Json UnlitMaterial(std::array<float, 4> color) {
  Json m;
  m["shader"] = "unlit";
  m["color"] = Json::array({color[0], color[1], color[2], color[3]});
  return m;
}

void MakeMesh(Node& node, const std::string& mesh, Json material) {
  node.Add("MeshRenderer", {{"mesh", mesh}, {"materials", Json::array({std::move(material)})}});
}

void MakeBox(Node& node, V3 size, Json material, bool solid) {
  node.scale = size;
  MakeMesh(node, "box", std::move(material));
  if (solid) node.Add("BoxCollider");
}

Node& SteelBox(Node& box, Json steel, std::array<float, 3> lidColor) {
  const V3 frontAt{0, -0.02f, 0.235f}, frontSize{0.7f, 0.46f, 0.03f};
  // The box node itself stays unscaled, so this collider carries its own size, and the Front child
  // is made without one.
  box.Add("BoxCollider", {{"center", Json::array({frontAt[0], frontAt[1], frontAt[2]})},
                          {"size", Json::array({frontSize[0], frontSize[1], frontSize[2]})}});
  MakeBox(box.Child("Front").At(frontAt), frontSize, steel, false);
  struct Wall {
    const char* name;
    V3 at, size;
  };
  for (const Wall& w : {Wall{"Back", {0, -0.02f, -0.235f}, {0.7f, 0.46f, 0.03f}},
                        Wall{"Left", {-0.335f, -0.02f, 0}, {0.03f, 0.46f, 0.5f}},
                        Wall{"Right", {0.335f, -0.02f, 0}, {0.03f, 0.46f, 0.5f}},
                        Wall{"Bottom", {0, -0.235f, 0}, {0.7f, 0.03f, 0.5f}}})
    MakeBox(box.Child(w.name).At(w.at), w.size, steel);
  // The hinge sits at the walls' top back edge: -0.02 + 0.46 / 2 = 0.21.
  Node& lid = box.Child("Lid").At({0, 0.21f, -0.25f});
  // A child holds the mesh so that its scale stays off the hinge; z 0.25 centres it over the box
  // again.
  MakeBox(lid.Child("Mesh").At({0, 0.02f, 0.25f}), {0.72f, 0.04f, 0.52f}, Material(lidColor));
  return lid;
}

void MakePointLight(Node& node, std::array<float, 3> color, float intensity, float range) {
  node.Add("Light", {{"type", "point"},
                     {"color", Json::array({color[0], color[1], color[2], 1.0f})},
                     {"intensity", intensity},
                     {"range", range}});
}

}  // namespace scenegen
