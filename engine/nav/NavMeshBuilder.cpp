/*
 * Bakes a walkable Detour mesh from the static colliders of a scene. Gather walks the object trees
 * and turns each accepted collider into world-space triangles in a NavGeometry. Build then runs
 * those triangles through the Recast stages, from voxels to regions, contours and polygons with
 * height detail, and packs the result into a single-tile dtNavMesh. The stages build on each
 * other's output, so their order is fixed, and a failed check returns an error message instead of
 * a mesh.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Vertices are not shared between triangles: each call adds nine floats and three new indices.
// With 18 floats stored, base is 6 and the triangle is 6, 7, 8.
void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  int base = int(vertices.size() / 3);
  for (Vec3 v : {a, b, c}) vertices.insert(vertices.end(), {v.x, v.y, v.z});
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

namespace {

constexpr float kPi = 3.14159265f;

// GatherFrom tests activity only from the root downward, so the ancestors of a root have to be
// checked here.
bool MarkedActive(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

// Triangles of a shape in its object's local space (before the object's scale).
void ShapeTriangles(const ColliderShape& d, const Transform& t, NavGeometry& out) {
  // Every vertex passes through TransformPoint before it is stored, so colliders of different
  // objects end up in one common space.
  auto world = [&](Vec3 local) { return t.TransformPoint(local); };
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 e) {
    out.AddTriangle(world(a), world(b), world(c));
    out.AddTriangle(world(a), world(c), world(e));
  };
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 h = d.halfExtents, c = d.center;
      auto p = [&](float x, float y, float z) { return c + Vec3{x * h.x, y * h.y, z * h.z}; };
      // Counter-clockwise seen from outside, in Recast's right-handed sense: up faces
      // must come out walkable.
      quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top
      quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));  // bottom
      quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));
      quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));
      quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));
      quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));
      break;
    }
    case ColliderShape::Kind::Sphere:
    case ColliderShape::Kind::Capsule: {
      // A coarse tessellation: round obstacles only need to block the right cells.
      const int rings = 6, segments = 10;
      // Half the length of the straight part. A capsule of height 2 and radius 0.5 gives 0.5, so
      // its poles lie 1 from the centre; a height below the diameter gives 0, a plain sphere.
      float half = d.kind == ColliderShape::Kind::Capsule ? std::max(d.height * 0.5f - d.radius, 0.0f) : 0.0f;
      auto axisPoint = [&](float lat, float lon) {
        float y = std::sin(lat) * d.radius + (lat > 0 ? half : lat < 0 ? -half : 0);
        float r = std::cos(lat) * d.radius;
        Vec3 v{std::cos(lon) * r, y, std::sin(lon) * r};
        // The shape is built along y; swapping two coordinates lays it along x (axis 0) or z (axis
        // 2).
        if (d.kind == ColliderShape::Kind::Capsule && d.axis == 0) v = {v.y, v.x, v.z};
        if (d.kind == ColliderShape::Kind::Capsule && d.axis == 2) v = {v.x, v.z, v.y};
        return d.center + v;
      };
      for (int i = 0; i < rings; ++i) {
        float a0 = -kPi / 2 + kPi * i / rings, a1 = -kPi / 2 + kPi * (i + 1) / rings;
        for (int j = 0; j < segments; ++j) {
          float b0 = 2 * kPi * j / segments, b1 = 2 * kPi * (j + 1) / segments;
          quad(axisPoint(a0, b0), axisPoint(a0, b1), axisPoint(a1, b1), axisPoint(a1, b0));
        }
      }
      break;
    }
    case ColliderShape::Kind::Mesh: {
      const auto& v = *d.vertices;
      const auto& tris = *d.triangles;
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // A triangle with an index outside the vertex list is skipped, since the lookups below are
        // unchecked.
        if (a < 0 || b < 0 || c < 0 || size_t(std::max({a, b, c})) >= v.size()) continue;
        // Both windings: a mesh's floor counts as walkable whichever way it was wound.
        out.AddTriangle(world(v[a] + d.center), world(v[b] + d.center), world(v[c] + d.center));
        out.AddTriangle(world(v[a] + d.center), world(v[c] + d.center), world(v[b] + d.center));
      }
      break;
    }
  }
}

void GatherFrom(const GameObject& o, const NavBakeSettings& s, const NavMeshBuilder::Skip& skip,
                NavGeometry& out) {
  // An inactive or skipped object takes its whole subtree out, whereas a layer outside the mask
  // leaves out only the object's own colliders and its children are still visited.
  if (!o.activeSelf() || (skip && skip(o))) return;
  if (s.layers.Contains(o.layer()) && !o.GetComponent<Rigidbody>()) {
    for (Collider* c : o.GetComponents<Collider>()) {
      if (!c->enabled() || c->isTrigger || dynamic_cast<CharacterController*>(c)) continue;
      ColliderShape d;
      c->Describe(d);
      ShapeTriangles(d, o.transform(), out);
    }
  }
  for (Transform* child : o.transform().children()) GatherFrom(child->gameObject(), s, skip, out);
}

}  // namespace

NavGeometry NavMeshBuilder::Gather(const std::vector<GameObject*>& roots, const NavBakeSettings& settings,
                                   const Skip& skip) {
  NavGeometry out;
  for (GameObject* root : roots)
    if (MarkedActive(*root)) GatherFrom(*root, settings, skip, out);
  return out;
}

Result<NavMeshPtr> NavMeshBuilder::Build(const NavGeometry& geo, const NavBakeSettings& s) {
  auto fail = [](std::string message) -> Result<NavMeshPtr> { return Fail(std::move(message)); };
  if (geo.empty()) return fail("no static solid collider to bake the navigation mesh from");
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Metres become cells, rounded to the strict side: height and radius up, climb down. The
  // defaults give 36 cells of height, 8 of climb and 4 of radius; a radius of 0.45 with 0.1 cells
  // becomes 5.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.stepHeight / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas count cells: at a 0.1 m cell size 64 cells are 0.64 m² and 400 are 4 m². Isolated
  // regions below the first figure are dropped, and regions below the second are merged into
  // neighbours where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour's usual limit is six vertices per polygon (DT_VERTS_PER_POLYGON), and
  // dtCreateNavMeshData refuses more.
  cfg.maxVertsPerPoly = 6;
  // Fine enough to hold each tread of a stair (house steps are 0.25-0.35 m deep), so
  // that agents walk up step by step instead of along the polygon's slope.
  cfg.detailSampleDist = std::max(cfg.cs * 1.5f, 0.1f);
  cfg.detailSampleMaxError = cfg.ch;
  const int nverts = int(geo.vertices.size() / 3);
  const int ntris = int(geo.triangles.size() / 3);
  // Recast trusts its input: a NaN vertex rasterises into wild memory, and a huge
  // extent overflows the grid size into a negative width.
  for (float v : geo.vertices)
    if (!std::isfinite(v)) return fail("a collider's geometry is not finite (check its transform)");
  rcCalcBounds(geo.vertices.data(), nverts, cfg.bmin, cfg.bmax);
  // The test is a negated <= so that an extent that is not a number is refused along with one that
  // is too large.
  for (int axis = 0; axis < 3; ++axis)
    if (!(cfg.bmax[axis] - cfg.bmin[axis] <= kMaxExtent))
      return fail("the colliders to bake span more than " + std::to_string(int(kMaxExtent)) +
                  " m; keep far objects out with the navigation layers or roots");
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // The product is taken in double because 50000 by 50000 cells would overflow an int. At 0.1 m
  // cells the limit of 4e7 covers 0.4 km².
  if (cfg.width <= 0 || cfg.height <= 0 || double(cfg.width) * cfg.height > 4e7)
    return fail("the navigation area is too large for its cell size");

  // These holders free their Recast structures on every return below, early or not.
  struct Heightfield {
    rcHeightfield* p = rcAllocHeightfield();
    ~Heightfield() { rcFreeHeightField(p); }
  } solid;
  struct Compact {
    rcCompactHeightfield* p = rcAllocCompactHeightfield();
    ~Compact() { rcFreeCompactHeightfield(p); }
  } chf;
  struct Contours {
    rcContourSet* p = rcAllocContourSet();
    ~Contours() { rcFreeContourSet(p); }
  } cset;
  struct Poly {
    rcPolyMesh* p = rcAllocPolyMesh();
    ~Poly() { rcFreePolyMesh(p); }
  } pmesh;
  struct Detail {
    rcPolyMeshDetail* p = rcAllocPolyMeshDetail();
    ~Detail() { rcFreePolyMeshDetail(p); }
  } dmesh;

  if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("could not allocate the navigation heightfield");
  // Zero is Recast's null area. rcMarkWalkableTriangles writes only the triangles that are flat
  // enough, so the rest must start at zero.
  std::vector<unsigned char> areas(ntris, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.vertices.data(), nverts, geo.triangles.data(),
                          ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), nverts, geo.triangles.data(), areas.data(), ntris,
                            *solid.p, cfg.walkableClimb))
    return fail("could not rasterise the navigation geometry");
  // These filters must run between rasterising and the compact heightfield, which copies only
  // spans still marked walkable. They first let agents step over low obstacles within the climb,
  // then unmark ledges and spots with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
    return fail("could not build the compact heightfield");
  // Shrinks the area by the agent's radius so that paths can treat the agent as a point. With 4
  // cells of 0.1 m, a corridor 1 m wide keeps about 0.2 m.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p))
    return fail("could not erode the walkable area");
  if (!rcBuildDistanceField(&ctx, *chf.p)) return fail("could not build the distance field");
  if (!rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("could not build the walkable regions");
  if (!rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p))
    return fail("could not trace the region contours");
  if (!rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p))
    return fail("could not build the polygons");
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *dmesh.p))
    return fail("could not build the detail mesh");
  // Checked here because dtCreateNavMeshData would also fail on zero polygons, but without a hint
  // at which settings to look at.
  if (pmesh.p->npolys == 0)
    return fail(
        "the bake found no walkable surface (check agentRadius, agentHeight, maxSlope and which colliders "
        "count)");

  // Detour's default query filter rejects a polygon with no flag bits, so each one gets a bit;
  // without it such queries would find nothing.
  for (int i = 0; i < pmesh.p->npolys; ++i) {
    pmesh.p->flags[i] = 1;
    if (pmesh.p->areas[i] == RC_WALKABLE_AREA) pmesh.p->areas[i] = 0;
  }
  dtNavMeshCreateParams params{};
  params.verts = pmesh.p->verts;
  params.vertCount = pmesh.p->nverts;
  params.polys = pmesh.p->polys;
  params.polyAreas = pmesh.p->areas;
  params.polyFlags = pmesh.p->flags;
  params.polyCount = pmesh.p->npolys;
  params.nvp = pmesh.p->nvp;
  params.detailMeshes = dmesh.p->meshes;
  params.detailVerts = dmesh.p->verts;
  params.detailVertsCount = dmesh.p->nverts;
  params.detailTris = dmesh.p->tris;
  params.detailTriCount = dmesh.p->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.stepHeight;
  rcVcopy(params.bmin, pmesh.p->bmin);
  rcVcopy(params.bmax, pmesh.p->bmax);
  // The polygon vertices are whole cells counted from bmin; cs and ch let Detour turn them back
  // into metres, so they must match the bake.
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size))
    return fail("Detour could not take the baked polygons (" + std::to_string(pmesh.p->npolys) + ")");
  NavMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    // DT_TILE_FREE_DATA gives data to the mesh only when init succeeds, so after a failure it
    // still has to be freed here.
    dtFree(data);
    return fail("could not set up the navigation mesh");
  }
  return mesh;
}

}  // namespace ash
