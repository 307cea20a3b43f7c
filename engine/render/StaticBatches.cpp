/*
 * Merges the surfaces of lightmapped, opaque, unskinned renderers into world-space meshes and
 * tracks which index ranges are still drawn. Build makes one owner per accepted renderer and one
 * part per sub-mesh; parts name owners by index and owners name batches by index, so neither
 * vector may be reordered between builds. Afterwards renderers can only leave: Validate and Forget
 * both go through Detach, which recomputes the runs of the batches concerned and leaves vertices
 * and indices alone. Validate reads the renderers through their pointers, so a renderer must be
 * passed to Forget before it is destroyed.
 */
#include "engine/render/StaticBatches.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Transform.h"
#include "engine/render/Mat4.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace ash {

// Tiling counts here. Build therefore compares untiled copies when it looks for a batch, but
// stores the full look in the owner, so that Unchanged notices a tiling change.
bool SameLook(const Material& a, const Material& b) {
  return a.mainTexture == b.mainTexture && a.color == b.color && a.emission == b.emission &&
         a.mainTextureScale == b.mainTextureScale && a.mainTextureOffset == b.mainTextureOffset &&
         a.horizonColor == b.horizonColor && a.shader == b.shader && a.floats() == b.floats();
}

namespace {

// A sub-mesh without a material counts as a default Material. Unchanged uses the same rule, so a
// slot that was empty and stays empty compares equal.
Material LookOf(const RendererComponent& r, size_t subMesh) {
  const Material* m = r.SubMeshMaterial(subMesh);
  return m ? *m : Material{};
}

// The margin below 1 accepts alphas that miss it by rounding; cutout passes at whatever alpha.
bool Opaque(const Material& m) { return m.color.a >= 0.999f || m.shader == "cutout"; }

// A mesh without a sub-mesh table counts as one sub-mesh that spans its whole index list.
size_t SubMeshCount(const Mesh& m) { return std::max<size_t>(1, m.subMeshes.size()); }

// One translucent sub-mesh keeps the whole renderer out, because Batched answers for a renderer
// and not for its sub-meshes.
bool Qualifies(RendererComponent& r) {
  if (dynamic_cast<SkinnedMeshRenderer*>(&r) || !r.IsActiveAndEnabled() || r.lightmapIndex < 0) return false;
  if (!r.mesh || r.mesh->indices.empty()) return false;
  for (size_t i = 0; i < SubMeshCount(*r.mesh); ++i)
    if (!Opaque(LookOf(r, i))) return false;
  return true;
}

const Transform* RootOf(const Transform& t) {
  const Transform* r = &t;
  while (r->parent()) r = r->parent();
  return r;
}

}  // namespace

void StaticBatches::Clear() {
  owners_.clear();
  index_.clear();
  batches_.clear();
  attached_ = 0;
}

// The pointers must be non-null and listed once, as index_ holds one owner per renderer, and
// cellSize must be above zero.
void StaticBatches::Build(const std::vector<RendererComponent*>& renderers, float cellSize) {
  Clear();
  using CellKey = std::tuple<const Transform*, int, int, int, int>;
  // A cell can hold several batches, one for each look found in it.
  std::map<CellKey, std::vector<size_t>> cells;  // batches by root, lightmap and cell
  // Source vertex to merged vertex, -1 while not copied. It is reset for each sub-mesh, since the
  // next one may go to another batch.
  std::vector<int64_t> remap;
  for (RendererComponent* r : renderers) {
    if (!Qualifies(*r)) continue;
    const Mesh& src = *r->mesh;
    const Mat4 model = ModelMatrix(r->transform());
    float nm[9];
    NormalMatrix(model, nm);
    // The cell of the centre of its world box.
    Vec3 lo = src.boundsMin(), hi = src.boundsMax(), wlo, whi;
    // The bits of c pick the corner: c = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are
    // needed because a rotation can make any of them the extreme one.
    for (int c = 0; c < 8; ++c) {
      Vec3 p = model.TransformPoint({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
      wlo = c ? Vec3{std::min(wlo.x, p.x), std::min(wlo.y, p.y), std::min(wlo.z, p.z)} : p;
      whi = c ? Vec3{std::max(whi.x, p.x), std::max(whi.y, p.y), std::max(whi.z, p.z)} : p;
    }
    Vec3 mid = (wlo + whi) * 0.5f;
    // floor keeps the cells equally wide across zero: with a size of 4, x = -0.5 falls in cell -1
    // and 0.5 in cell 0, where a bare cast would put both in 0. The renderer goes whole into the
    // cell of its centre, so its geometry may reach beyond it.
    CellKey key{RootOf(r->transform()), r->lightmapIndex, int(std::floor(mid.x / cellSize)),
                int(std::floor(mid.y / cellSize)), int(std::floor(mid.z / cellSize))};
    const size_t owner = owners_.size();
    // A snapshot of what the merge depends on; Unchanged compares the live renderer with it.
    Owner o{r,
            r->transform().Version(),
            r->mesh.get(),
            src.version,
            r->lightmapIndex,
            r->lightmapScaleOffset,
            {},
            {},
            true};
    const Vec4 so = r->lightmapScaleOffset;
    for (size_t s = 0; s < SubMeshCount(src); ++s) {
      Material look = LookOf(*r, s);
      // The tiling goes into the merged UVs, so walls of any length share a batch.
      Material tiled = look;
      tiled.mainTextureScale = {1, 1};
      tiled.mainTextureOffset = {0, 0};
      const Vec2 ts = look.mainTextureScale, to = look.mainTextureOffset;
      std::vector<size_t>& inCell = cells[key];
      auto found = std::find_if(inCell.begin(), inCell.end(),
                                [&](size_t b) { return SameLook(batches_[b].material, tiled); });
      size_t bi;
      if (found != inCell.end()) {
        bi = *found;
      } else {
        bi = batches_.size();
        inCell.push_back(bi);
        StaticBatch b;
        b.material = tiled;
        b.lightmapIndex = r->lightmapIndex;
        b.root = std::get<0>(key);
        b.mesh = std::make_shared<Mesh>();
        b.mesh->name = "static batch " + std::to_string(bi);
        batches_.push_back(std::move(b));
      }
      // Taken only after the push_back above, which may move the batches in memory.
      StaticBatch& b = batches_[bi];
      // Only the last entry is compared, so looks A, B, A list A's batch twice; Detach then merely
      // recomputes its runs once more.
      if (o.batches.empty() || o.batches.back() != bi) o.batches.push_back(bi);
      o.looks.push_back(std::move(look));
      Mesh& dst = *b.mesh;
      uint32_t first = src.subMeshes.empty() ? 0 : src.subMeshes[s].firstIndex;
      uint32_t count = src.subMeshes.empty() ? uint32_t(src.indices.size()) : src.subMeshes[s].indexCount;
      remap.assign(src.positions.size(), -1);
      // The part starts at the current end of the merged indices, so it must be made before the
      // loop appends to them.
      StaticBatch::Part part{owner, uint32_t(dst.indices.size()), count};
      // What the vertex shader would do, done once: the model and normal matrices (the
      // normal left unnormalised, as the shader interpolates it), the tiling and the
      // lightmap region.
      for (uint32_t k = first; k < first + count; ++k) {
        uint32_t v = src.indices[k];
        // Vertices shared by triangles stay shared, and those this sub-mesh does not use are not
        // copied.
        if (remap[v] < 0) {
          remap[v] = int64_t(dst.positions.size());
          // Missing normals point up, and a missing second UV set falls back to the first one
          // before tiling.
          Vec3 n = v < src.normals.size() ? src.normals[v] : Vec3{0, 1, 0};
          Vec2 a = v < src.uv0.size() ? src.uv0[v] : Vec2{};
          Vec2 l = v < src.uv1.size() ? src.uv1[v] : a;
          dst.positions.push_back(model.TransformPoint(src.positions[v]));
          dst.normals.push_back({nm[0] * n.x + nm[3] * n.y + nm[6] * n.z,
                                 nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
                                 nm[2] * n.x + nm[5] * n.y + nm[8] * n.z});
          dst.uv0.push_back({a.x * ts.x + to.x, a.y * ts.y + to.y});
          // With a scale of 0.5 and an offset of 0.25, l.x = 1 lands at 0.75.
          dst.uv1.push_back({l.x * so.x + so.z, l.y * so.y + so.w});
        }
        dst.indices.push_back(uint32_t(remap[v]));
      }
      b.parts.push_back(part);
    }
    index_[r] = owner;
    owners_.push_back(std::move(o));
    ++attached_;
  }
  for (StaticBatch& b : batches_) {
    Vec3 lo = b.mesh->boundsMin(), hi = b.mesh->boundsMax();
    b.boxMin = lo;
    b.boxMax = hi;
    b.centre = (lo + hi) * 0.5f;
    // Half the diagonal, so the sphere encloses the box: 4 x 4 x 2 has a diagonal of 6 and a
    // radius of 3.
    b.radius = (hi - lo).Length() * 0.5f;
    ++b.mesh->version;
    Rerun(b);
  }
}

bool StaticBatches::Unchanged(const Owner& o) const {
  const RendererComponent& r = *o.renderer;
  if (!r.IsActiveAndEnabled() || r.transform().Version() != o.transformVersion) return false;
  // The pointer is compared first: the merged mesh was not null, so a renderer that has lost its
  // mesh returns here before its version is read.
  if (r.mesh.get() != o.mesh || r.mesh->version != o.meshVersion) return false;
  if (r.lightmapIndex != o.lightmapIndex || !(r.lightmapScaleOffset == o.scaleOffset)) return false;
  for (size_t s = 0; s < o.looks.size(); ++s) {
    const Material* m = r.SubMeshMaterial(s);
    if (!SameLook(m ? *m : Material{}, o.looks[s])) return false;
  }
  return true;
}

void StaticBatches::Validate() {
  // The attached test has to come first, because a forgotten owner has a null renderer.
  for (size_t i = 0; i < owners_.size(); ++i)
    if (owners_[i].attached && !Unchanged(owners_[i])) Detach(i);
}

// The owner's slot stays, as the parts refer to it by index; only its pointer is cleared. Unknown
// renderers are ignored.
void StaticBatches::Forget(const RendererComponent* r) {
  auto it = index_.find(r);
  if (it == index_.end()) return;
  Detach(it->second);
  owners_[it->second].renderer = nullptr;
  index_.erase(it);
}

bool StaticBatches::Batched(const RendererComponent* r) const {
  auto it = index_.find(r);
  return it != index_.end() && owners_[it->second].attached;
}

void StaticBatches::Detach(size_t owner) {
  Owner& o = owners_[owner];
  // Keeps attached_ from being lowered twice when Validate has dropped a renderer that is
  // forgotten later.
  if (!o.attached) return;
  o.attached = false;
  --attached_;
  for (size_t b : o.batches) Rerun(batches_[b]);
}

// Joins neighbouring parts into one run, which relies on parts being in index order. Parts of 6, 3
// and 12 indices give {0, 21} while all are attached, and {0, 6}, {9, 12} once the middle one has
// left.
void StaticBatches::Rerun(StaticBatch& b) const {
  b.runs.clear();
  for (const StaticBatch::Part& p : b.parts) {
    if (!owners_[p.owner].attached) continue;
    if (!b.runs.empty() && b.runs.back().first + b.runs.back().second == p.firstIndex)
      b.runs.back().second += p.indexCount;
    else
      b.runs.push_back({p.firstIndex, p.indexCount});
  }
}

}  // namespace ash
