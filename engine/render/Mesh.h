#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace ash {

class World;

// Triangle mesh with a second UV set for lightmaps and an optional bone index
// per vertex (rigid skinning). Sub-meshes map to a renderer's materials by index.
//
// In scene files a mesh is a primitive name ("box", "plane", "cylinder", "sphere",
// "capsule", "quad") or the path of a mesh file, see docs/mesh-format.md.
class Mesh {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv0;
  std::vector<Vec2> uv1;           // lightmap UVs in 0..1, no overlaps
  std::vector<uint8_t> boneIndex;  // empty, or one per vertex
  std::vector<uint32_t> indices;
  struct SubMesh {
    uint32_t firstIndex = 0, indexCount = 0;
  };
  std::vector<SubMesh> subMeshes;  // empty: one covering all indices
  std::string name;

  // Unit primitives centred on the origin (box 1x1x1, plane 10x10 facing up,
  // quad 1x1 facing -z, cylinder/capsule 2 high with radius 0.5, sphere radius 0.5).
  // Every primitive has lightmap UVs.
  static std::shared_ptr<Mesh> Box();
  static std::shared_ptr<Mesh> Plane();
  static std::shared_ptr<Mesh> Quad();
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> Capsule(int segments = 24, int rings = 8);
  // Primitive by name; null for unknown names.
  static std::shared_ptr<Mesh> Primitive(const std::string& name);
  // Mesh file (JSON).
  static Result<std::shared_ptr<Mesh>> LoadFile(const std::string& path);
  // Primitive name or path, shared within the world.
  static Result<std::shared_ptr<Mesh>> Get(World& world, const std::string& name);

  // Fills missing normals (flat per face), UVs and sub-meshes; returns an error
  // for inconsistent arrays or indices out of range.
  std::string Validate();
  size_t vertexCount() const { return positions.size(); }
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;

  // Renderer bookkeeping.
  uint32_t gpuVao = 0, gpuVbo = 0, gpuIbo = 0;
  uint64_t version = 1, gpuVersion = 0, gpuContext = 0;
  // Boxes the renderer culls with, kept while version stays: the whole mesh's, and for
  // skinned meshes one per bone in that bone's space.
  struct CullBox {
    Vec3 min, max;
    bool empty = true;
  };
  CullBox cullBox;
  std::vector<CullBox> cullBoneBoxes;
  uint64_t cullVersion = 0;

  ~Mesh();
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace ash
