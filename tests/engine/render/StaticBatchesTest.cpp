#include <gtest/gtest.h>

#include <functional>

#include "engine/core/World.h"
#include "engine/render/Mat4.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/StaticBatches.h"
#include "tests/support/Frames.h"

namespace ash {
namespace {

// A few boxes of the house's kind: a textured look, tiled by the box's size.
class StaticBatchesTest : public testing::Test {
 protected:
  void SetUp() override { wood_ = Texture::Solid({0.6f, 0.4f, 0.2f, 1}, "wood"); }

  MeshRenderer* Box(const char* name, Vec3 at, int lightmapIndex, Vec2 tiling = {1, 1},
                    GameObject* parent = nullptr) {
    GameObject* o = world_.CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale({2, 1, 0.5f});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Box();
    auto m = std::make_shared<Material>();
    m->mainTexture = wood_;
    m->mainTextureScale = tiling;
    r->materials = {m};
    r->lightmapIndex = lightmapIndex;
    r->lightmapScaleOffset = {0.5f, 0.25f, 0.5f, 0.75f};
    return r;
  }
  std::vector<RendererComponent*> Renderers() { return world_.GetSystem<Renderer>()->renderers(); }
  static const StaticBatch* BatchOf(const StaticBatches& b, const RendererComponent* r) {
    for (const StaticBatch& batch : b.batches())
      for (const StaticBatch::Part& p : batch.parts)
        if (b.RendererOf(p) == r) return &batch;
    return nullptr;
  }

  World world_;
  TexturePtr wood_;
};

// Boxes of one look and lightmap in one cell under one root become one batch whatever
// their tiling; another lightmap, cell, colour or root start others; what is not static
// geometry (no lightmap, see-through, skinned) stays out.
TEST_F(StaticBatchesTest, MergesByLookLightmapAndCellAndLeavesOutWhatIsNotStatic) {
  GameObject* room = world_.CreateObject("Room");
  MeshRenderer* a = Box("A", {0.5f, 1, 1}, 0, {4, 1}, room);
  MeshRenderer* b = Box("B", {1.5f, 1, 2}, 0, {1, 3}, room);
  MeshRenderer* otherMap = Box("OtherMap", {1, 1, 1}, 1, {1, 1}, room);
  MeshRenderer* far = Box("Far", {30, 1, 1}, 0, {1, 1}, room);
  MeshRenderer* red = Box("Red", {1, 2, 1}, 0, {1, 1}, room);
  MeshRenderer* outside = Box("Outside", {1, 1, 1}, 0);
  red->materials[0]->color = {1, 0, 0, 1};
  MeshRenderer* unbaked = Box("Unbaked", {1, 1, 1}, -1, {1, 1}, room);
  MeshRenderer* glass = Box("Glass", {1, 1, 1}, 0, {1, 1}, room);
  glass->materials[0]->color.a = 0.5f;
  auto* skinned = world_.CreateObject("Skinned")->AddComponent<SkinnedMeshRenderer>();
  skinned->mesh = Mesh::Box();
  skinned->lightmapIndex = 0;

  StaticBatches batches;
  batches.Build(Renderers());
  EXPECT_EQ(batches.batches().size(), 5u);
  EXPECT_EQ(batches.batchedCount(), 6u);
  for (RendererComponent* r : std::initializer_list<RendererComponent*>{a, b, otherMap, far, red, outside})
    EXPECT_TRUE(batches.Batched(r)) << r->gameObject().name();
  for (RendererComponent* r : std::initializer_list<RendererComponent*>{unbaked, glass, skinned})
    EXPECT_FALSE(batches.Batched(r)) << r->gameObject().name();
  const StaticBatch* ab = BatchOf(batches, a);
  ASSERT_TRUE(ab);
  EXPECT_EQ(ab, BatchOf(batches, b));
  EXPECT_NE(ab, BatchOf(batches, otherMap));
  EXPECT_NE(ab, BatchOf(batches, far));
  EXPECT_NE(ab, BatchOf(batches, red));
  EXPECT_NE(ab, BatchOf(batches, outside));
  EXPECT_EQ(ab->lightmapIndex, 0);
  EXPECT_EQ(ab->parts.size(), 2u);
  ASSERT_EQ(ab->runs.size(), 1u) << "drawn in one call";
  EXPECT_EQ(ab->runs[0].second, uint32_t(2 * a->mesh->indices.size()));

  // The batch holds what the renderer would draw: world places and normals, the tiling
  // and the lightmap region applied to the UVs.
  EXPECT_EQ(ab->material.mainTextureScale, (Vec2{1, 1}));
  EXPECT_EQ(ab->material.mainTexture, wood_);
  const Mesh& src = *a->mesh;
  const Mesh& dst = *ab->mesh;
  const Mat4 model = ModelMatrix(a->transform());
  float nm[9];
  NormalMatrix(model, nm);
  for (size_t k = 0; k < src.indices.size(); ++k) {
    uint32_t s = src.indices[k], d = dst.indices[ab->parts[0].firstIndex + k];
    EXPECT_LT(Distance(dst.positions[d], model.TransformPoint(src.positions[s])), 1e-6f);
    Vec3 n = src.normals[s];
    Vec3 wn{nm[0] * n.x + nm[3] * n.y + nm[6] * n.z, nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
            nm[2] * n.x + nm[5] * n.y + nm[8] * n.z};
    EXPECT_LT(Distance(dst.normals[d], wn), 1e-6f);
    EXPECT_FLOAT_EQ(dst.uv0[d].x, src.uv0[s].x * 4);
    EXPECT_FLOAT_EQ(dst.uv0[d].y, src.uv0[s].y);
    EXPECT_FLOAT_EQ(dst.uv1[d].x, src.uv1[s].x * 0.5f + 0.5f);
    EXPECT_FLOAT_EQ(dst.uv1[d].y, src.uv1[s].y * 0.25f + 0.75f);
  }
  EXPECT_TRUE(dst.boneIndex.empty());
  EXPECT_LE(ab->boxMin.x, 0.5f - 1.0f);
  EXPECT_GE(ab->boxMax.x, 1.5f + 1.0f);
}

// Whatever happens to a merged renderer after the merge (it moves, with its parent or
// alone, goes inactive, is disabled or destroyed, has its texture swapped, its colour,
// lightmap or mesh changed), it leaves its batch for good and is drawn on its own; the
// rest of the batch keeps being drawn.
TEST_F(StaticBatchesTest, ARendererThatChangesLeavesItsBatchForGood) {
  struct Case {
    const char* what;
    std::function<void(MeshRenderer&, World&)> change;
  };
  const std::vector<Case> cases = {
      {"moved",
       [](MeshRenderer& r, World&) {
         r.transform().SetPosition({0.5f, 1.1f, 1});
       }},
      {"its parent moved",
       [](MeshRenderer& r, World&) {
         r.transform().parent()->SetLocalPosition({0, 0.01f, 0});
       }},
      {"deactivated", [](MeshRenderer& r, World&) { r.gameObject().SetActive(false); }},
      {"disabled", [](MeshRenderer& r, World&) { r.SetEnabled(false); }},
      {"destroyed", [](MeshRenderer& r, World& w) { w.Destroy(&r.gameObject()); }},
      {"texture swapped",
       [](MeshRenderer& r, World&) { r.materials[0]->mainTexture = Texture::Solid(Color::Red(), "red"); }},
      {"material replaced",
       [](MeshRenderer& r, World&) {
         auto m = r.materials[0]->Clone();
         m->emission = {1, 1, 1, 1};
         r.materials[0] = m;
       }},
      {"tiling changed",
       [](MeshRenderer& r, World&) {
         r.materials[0]->mainTextureScale = {2, 2};
       }},
      {"lightmap index changed", [](MeshRenderer& r, World&) { r.lightmapIndex = 2; }},
      {"lightmap region changed", [](MeshRenderer& r, World&) { r.lightmapScaleOffset.z = 0; }},
      {"mesh replaced", [](MeshRenderer& r, World&) { r.mesh = Mesh::Box(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* root = world_.CreateObject("Root");
    MeshRenderer* a = Box("A", {0.5f, 1, 1}, 0, {1, 1}, world_.CreateObject("Holder", root));
    MeshRenderer* b = Box("B", {1.5f, 1, 1}, 0, {1, 1}, root);
    StaticBatches batches;
    batches.Build(Renderers());
    batches.Validate();
    ASSERT_TRUE(batches.Batched(a)) << "unchanged, it stays";
    ASSERT_EQ(batches.batches().size(), 1u);
    const StaticBatch& batch = batches.batches()[0];
    const StaticBatch::Part kept = batch.parts[1];
    c.change(*a, world_);
    if (std::string(c.what) == "destroyed") {
      batches.Forget(a);  // as the renderers' registry does when one goes
      test::Frames(world_, 1);
      EXPECT_FALSE(BatchOf(batches, a));
    }
    batches.Validate();
    if (std::string(c.what) != "destroyed") {
      EXPECT_FALSE(batches.Batched(a));
    }
    EXPECT_TRUE(batches.Batched(b));
    ASSERT_EQ(batch.runs.size(), 1u);
    EXPECT_EQ(batch.runs[0], (std::pair<uint32_t, uint32_t>{kept.firstIndex, kept.indexCount}));
    world_.Destroy(root);
    test::Frames(world_, 1);
  }
}

}  // namespace
}  // namespace ash
