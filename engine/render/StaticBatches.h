#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Vec4.h"

namespace ash {

class RendererComponent;
class Transform;

// One merged draw: the opaque surfaces of static renderers that share a look (but for
// the texture's tiling), a lightmap, a scene root and a cell of space, in world space,
// with their tiling and lightmap regions applied to their UVs.
struct StaticBatch {
  struct Part {
    size_t owner;  // index of the renderer in StaticBatches
    uint32_t firstIndex, indexCount;
  };
  Material material;  // the parts' look when merged, untiled
  int lightmapIndex = -1;
  const Transform* root = nullptr;
  MeshPtr mesh;
  Vec3 centre;  // bounding sphere, metres
  float radius = 0;
  Vec3 boxMin, boxMax;
  std::vector<Part> parts;  // in index order
  // Index runs [first, first + count) of the parts still drawn; all of them while none left.
  std::vector<std::pair<uint32_t, uint32_t>> runs;
};

// Static batching. Renderers with a baked lightmap never move (the baker took them for
// static), so at scene load their surfaces are merged by look, lightmap and cell: a
// house of hundreds of renderers is drawn in tens of calls, and the cells keep frustum
// culling useful. Should one move after all, go inactive, or have its material, mesh or
// lightmap changed (a texture swap), it leaves its batches for good and is drawn on its own,
// so what is seen never differs from drawing each renderer.
class StaticBatches {
 public:
  static constexpr float kCellSize = 4;  // metres: about a room

  // Replaces the batches with those of the renderers that qualify: mesh renderers with
  // a lightmap index of 0 or more, active, every sub-mesh material opaque or cutout.
  void Build(const std::vector<RendererComponent*>& renderers, float cellSize = kCellSize);
  void Clear();
  // Once a frame before drawing: drops the renderers that changed since the merge.
  void Validate();
  // The renderer is disabled or destroyed: its parts leave and it is never read again.
  void Forget(const RendererComponent* r);
  // Drawn by a batch (and so not on its own).
  bool Batched(const RendererComponent* r) const;
  const std::vector<StaticBatch>& batches() const { return batches_; }
  // The renderer a part came from; null once forgotten.
  const RendererComponent* RendererOf(const StaticBatch::Part& p) const { return owners_[p.owner].renderer; }
  size_t batchedCount() const { return attached_; }

 private:
  struct Owner {
    RendererComponent* renderer;
    uint64_t transformVersion;
    Mesh* mesh;
    uint64_t meshVersion;
    int lightmapIndex;
    Vec4 scaleOffset;
    std::vector<Material> looks;  // per sub-mesh, as merged
    std::vector<size_t> batches;
    bool attached = true;
  };
  bool Unchanged(const Owner& o) const;
  void Detach(size_t owner);
  void Rerun(StaticBatch& b) const;

  std::vector<Owner> owners_;
  std::unordered_map<const RendererComponent*, size_t> index_;
  std::vector<StaticBatch> batches_;
  size_t attached_ = 0;
};

// Same drawing state: what the lit shader and the passes read of a material.
bool SameLook(const Material& a, const Material& b);

}  // namespace ash
