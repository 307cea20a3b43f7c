#pragma once
// Internal to ash_nav: the polygon nearest a point, for the agents' mesh and the path finder.
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/core/Vec3.h"

namespace ash {

// The polygon nearest point within reach across (twice that up and down), the search
// widened fourfold twice before it gives up: a target off the mesh still belongs to the
// nearest part of it. False for a point that is not finite.
inline bool NearestPoly(const dtNavMeshQuery& query, const dtQueryFilter& filter, Vec3 point, float reach,
                        dtPolyRef* ref, Vec3* onMesh) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
  for (float scale : {1.0f, 4.0f, 16.0f}) {
    float ext[3] = {reach * scale, reach * 2 * scale, reach * scale};
    float nearest[3];
    dtPolyRef r = 0;
    query.findNearestPoly(&point.x, ext, &filter, &r, nearest);
    if (r) {
      *ref = r;
      *onMesh = {nearest[0], nearest[1], nearest[2]};
      return true;
    }
  }
  return false;
}

}  // namespace ash
