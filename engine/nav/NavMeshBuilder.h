#pragma once
// Internal to ash_nav: turning static colliders into a Detour navigation mesh.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vec3.h"
#include "engine/nav/NavBakeSettings.h"

class dtNavMesh;

namespace ash {

class GameObject;
class World;
struct LoadContext;

// World-space triangles to bake.
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z
  std::vector<int> triangles;   // three indices each
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  bool empty() const { return triangles.empty(); }
};

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

class NavMeshBuilder {
 public:
  // The largest extent the bake takes along any axis, in metres (the house is 30 m).
  static constexpr float kMaxExtent = 2000;

  // The static solid colliders under roots that the settings select. Inactive
  // objects and disabled colliders are skipped; objects being loaded count as active
  // when they and their ancestors are marked active.
  // skip, when given, leaves out an object and everything under it.
  using Skip = std::function<bool(const GameObject&)>;
  static NavGeometry Gather(const std::vector<GameObject*>& roots, const NavBakeSettings& settings,
                            const Skip& skip = {});
  // Recast voxelisation and Detour mesh; null with a message when nothing walkable
  // came out, or when the geometry is not finite or spans more than kMaxExtent.
  static Result<NavMeshPtr> Build(const NavGeometry& geometry, const NavBakeSettings& settings);
};

}  // namespace ash
