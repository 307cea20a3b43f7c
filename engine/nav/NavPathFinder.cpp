/*
 * Bakes a private Detour mesh from a set of objects and answers nearest-point and path questions
 * on it. A finder is handed out only when both mesh and query were set up, so the other methods
 * use the query unchecked. FindPath snaps both ends to polygons, searches the polygon corridor
 * between them and straightens it into corners, which PathLength adds up. The searches share the
 * query's node pool although they are const, so one finder must not serve several threads at once.
 */
#include "engine/nav/NavPathFinder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavNearest.h"

namespace ash {

struct NavPathFinder::Impl {
  static constexpr int kMaxPath = 1024;
  static constexpr int kMaxCorners = 256;
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };

  // Declared before query, which keeps a raw pointer to the mesh, so that the query is destroyed
  // first.
  NavMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  dtQueryFilter filter;
  int polygons = 0;

  bool Nearest(Vec3 point, float reach, dtPolyRef* ref, Vec3* onMesh) const {
    return NearestPoly(*query, filter, point, reach, ref, onMesh);
  }
};

NavPathFinder::NavPathFinder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl is incomplete in the header.
NavPathFinder::~NavPathFinder() = default;

Result<std::unique_ptr<NavPathFinder>> NavPathFinder::Bake(const std::vector<GameObject*>& roots,
                                                           const NavBakeSettings& settings,
                                                           const Skip& skip) {
  auto impl = std::make_unique<Impl>();
  Result<NavMeshPtr> mesh = NavMeshBuilder::Build(NavMeshBuilder::Gather(roots, settings, skip), settings);
  if (!mesh) return Fail(mesh.error());
  impl->mesh = std::move(*mesh);
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), 2048)))
    return Fail("the path query could not be set up");
  const dtNavMesh& m = *impl->mesh;
  // getMaxTiles counts slots, and an empty slot has no header.
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* tile = m.getTile(i); tile && tile->header)
      impl->polygons += tile->header->polyCount;
  return std::unique_ptr<NavPathFinder>(new NavPathFinder(std::move(impl)));
}

bool NavPathFinder::Nearest(Vec3 point, float reach, Vec3* onMesh) const {
  dtPolyRef ref;
  return impl_->Nearest(point, reach, &ref, onMesh);
}

bool NavPathFinder::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>* corners, bool* partial) const {
  dtPolyRef a, b;
  Vec3 pa, pb;
  // A reach of 0.5 widens to at most 8 across and 16 up and down.
  if (!impl_->Nearest(from, 0.5f, &a, &pa) || !impl_->Nearest(to, 0.5f, &b, &pb)) return false;
  std::vector<dtPolyRef> path(Impl::kMaxPath);
  int n = 0;
  dtStatus st = impl_->query->findPath(a, b, &pa.x, &pb.x, &impl_->filter, path.data(), &n, Impl::kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  // The search also ends short of b when its 2048 nodes or the kMaxPath entries run out.
  if (partial) *partial = path[size_t(n - 1)] != b;
  if (path[size_t(n - 1)] != b) {
    if (!partial) return false;
    float nearest[3];
    // Measured from the raw target, not from its snapped point, which lies on a polygon the
    // corridor never reaches.
    if (dtStatusFailed(impl_->query->closestPointOnPoly(path[size_t(n - 1)], &to.x, nearest, nullptr)))
      return false;
    pb = {nearest[0], nearest[1], nearest[2]};
  }
  float points[Impl::kMaxCorners * 3];
  int count = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(&pa.x, &pb.x, path.data(), n, points, nullptr, nullptr,
                                                    &count, Impl::kMaxCorners)))
    return false;
  corners->clear();
  for (int i = 0; i < count; ++i) corners->push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
  // A full buffer may have been cut short; appending the goal keeps it the last corner.
  if (count == Impl::kMaxCorners) corners->push_back(pb);
  return true;
}

float NavPathFinder::PathLength(Vec3 from, Vec3 to) const {
  std::vector<Vec3> corners;
  if (!FindPath(from, to, &corners)) return -1;
  float length = 0;
  Vec3 prev = from;
  for (Vec3 c : corners) {
    // Height is ignored: from (0, 0, 0) to (3, 5, 4) adds 5.
    length += std::hypot(c.x - prev.x, c.z - prev.z);
    prev = c;
  }
  return length;
}

bool NavPathFinder::NearestWithin(Vec3 point, Vec3 halfExtents, Vec3* onMesh) const {
  float nearest[3];
  dtPolyRef ref = 0;
  // Searches once, in the box as given, without the widening Nearest does.
  impl_->query->findNearestPoly(&point.x, &halfExtents.x, &impl_->filter, &ref, nearest);
  if (!ref) return false;
  *onMesh = {nearest[0], nearest[1], nearest[2]};
  return true;
}

int NavPathFinder::PolygonCount() const { return impl_->polygons; }

}  // namespace ash
