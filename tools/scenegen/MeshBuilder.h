#pragma once
// Builds a mesh file from boxes with bevelled edges and cylinders: normals, uv0 in
// metres (textures tile by size, not by part), a lightmap uv1 with each face in a
// rectangle of its own at one scale for the whole mesh, and one sub-mesh per material.
#include <map>
#include <string>
#include <vector>

#include "SceneGraph.h"

namespace scenegen {

class MeshBuilder {
 public:
  // Sub-mesh of a material key, added on first use.
  int Use(const std::string& material);
  // A box centred at c, turned by yaw degrees about y, its edges cut by bevel metres.
  void Box(const std::string& material, V3 c, V3 size, float bevel = 0, float yaw = 0);
  // An upright cylinder standing on base (its axis along y), or lying along x or z.
  void Cylinder(const std::string& material, V3 base, float radius, float height, int segments = 12,
                char axis = 'y');
  // An upright cone cut at topRadius (0: a point).
  void Cone(const std::string& material, V3 base, float radius, float topRadius, float height,
            int segments = 12);

  const std::vector<std::string>& materials() const { return materials_; }
  bool empty() const { return faces_.empty(); }
  // The mesh file's text.
  std::string ToText() const;

 private:
  struct Face {
    std::vector<V3> corners;  // clockwise seen from the front
    V3 normal;
    int material;
  };
  void AddFace(const Face& f);

  std::vector<std::string> materials_;
  std::vector<Face> faces_;
};

}  // namespace scenegen
