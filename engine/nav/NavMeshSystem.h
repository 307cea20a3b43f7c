#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/core/Vec3.h"
#include "engine/nav/NavBakeSettings.h"

namespace ash {

class NavMeshAgent;
class World;
struct LoadContext;

// The navigation mesh of the loaded scene and the crowd of its agents.
// A scene with a "navigation" section (see NavBakeSettings.h) is baked with Recast
// while it loads; a bake that yields no walkable polygon fails the load with a
// message naming the file and the section. A scene without the section has no mesh.
class NavMeshSystem : public System {
 public:
  static constexpr int kMaxAgents = 256;

  explicit NavMeshSystem(World& world);
  ~NavMeshSystem() override;

  // Bakes from the live scene's colliders and installs the mesh (tests, tools).
  // Fails when nothing walkable came out.
  Result<> Bake(const NavBakeSettings& settings);
  bool HasMesh() const;
  const NavBakeSettings& settings() const;
  int PolygonCount() const;

  // Nearest mesh point within maxDistance metres; false when none.
  bool SamplePosition(Vec3 point, float maxDistance, Vec3* onMesh) const;
  // Length of the path between two points snapped onto the mesh; a negative value
  // when there is no mesh or the end is not reachable from the start.
  float PathLength(Vec3 from, Vec3 to) const;

  // Full path searches made so far (a moving goal mostly needs none; see SetDestination).
  int64_t PathSearchCount() const;

  void Step(FramePhase phase, World& world) override;
  void OnSceneLoaded(World& world) override;
  // Reads the scene section "navigation" and bakes; the mesh is installed with the scene.
  static Result<> ReadSceneSection(World& world, const nlohmann::json& section, LoadContext& ctx);
  void OnSceneUnloading(World& world) override;

  // ---- For agents ----
  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, Vec3 target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, Vec3 position);
  float RemainingDistance(const NavMeshAgent& agent) const;
  std::vector<Vec3> Corners(const NavMeshAgent& agent) const;
  struct Impl;

 private:
  World& world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ash
