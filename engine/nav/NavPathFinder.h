#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vec3.h"
#include "engine/nav/NavBakeSettings.h"

namespace ash {

class GameObject;

// A navigation mesh of its own, for paths that no agent walks: a scripted player's
// route, baked for the player's size from the colliders the caller picks.
class NavPathFinder {
 public:
  // What skip returns true for is left out with everything under it. Fails when
  // nothing walkable came out.
  using Skip = std::function<bool(const GameObject&)>;
  static Result<std::unique_ptr<NavPathFinder>> Bake(const std::vector<GameObject*>& roots,
                                                     const NavBakeSettings& settings, const Skip& skip);
  ~NavPathFinder();

  // Nearest mesh point, searching ever wider around point up to 16 times reach.
  bool Nearest(Vec3 point, float reach, Vec3* onMesh) const;
  // The turning points from the mesh point nearest from to the one nearest to, the
  // last one being that goal; false when the goal cannot be reached. With partial,
  // a goal out of reach yields the way to the reachable point nearest it, and
  // *partial tells which it was.
  bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* partial = nullptr) const;
  // Length of FindPath's path from from; negative when there is none.
  float PathLength(Vec3 from, Vec3 to) const;
  // Nearest mesh point within a box of half extents around point; false when none.
  bool NearestWithin(Vec3 point, Vec3 halfExtents, Vec3* onMesh) const;
  int PolygonCount() const;

 private:
  struct Impl;
  explicit NavPathFinder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ash
