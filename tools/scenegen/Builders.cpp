#include "Builders.h"

namespace scenegen {

Json Material(std::array<float, 3> color, const std::string& texture, float tileU, float tileV) {
  Json m;
  m["shader"] = "standard";
  m["color"] = Json::array({color[0], color[1], color[2], 1.0f});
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

void MakePointLight(Node& node, std::array<float, 3> color, float intensity, float range) {
  node.Add("Light", {{"type", "point"},
                     {"color", Json::array({color[0], color[1], color[2], 1.0f})},
                     {"intensity", intensity},
                     {"range", range}});
}

}  // namespace scenegen
