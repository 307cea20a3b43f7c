// Darker mode's set-up on creation, and the lightmap copy onto skinned meshes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/atmosphere/CustomSkinnedMeshRenderer.h"
#include "game/atmosphere/LoadDarker.h"

namespace ash::test {
namespace {

// A scene with six baked lightmaps, a sky, grey fog and ambient, and a flashlight.
const char* kScene = R"({"objects": [
  {"name": "Flashlight", "active": false},
  {"name": "Modes", "components": [{"type": "LoadDarker", "fields": {
     "LightmapBlack": "gen:black", "Flashlight": "/Flashlight",
     "Lightmap": {"lightmapColor": "gen:grey"}}}]}],
 "render": {"fog": true, "fogColor": [0.5, 0.5, 0.5, 1], "fogStartDistance": 5, "fogEndDistance": 60,
            "ambientLight": [0.3, 0.3, 0.3, 1], "skybox": {"shader": "sky"},
            "lightmaps": [{"lightmapColor": "gen:white"}, {"lightmapColor": "gen:white"},
                          {"lightmapColor": "gen:white"}, {"lightmapColor": "gen:white"},
                          {"lightmapColor": "gen:white"}, {"lightmapColor": "gen:grey"}]}})";

// Stores the preference before the scene loads, because the mode is chosen while the scene's
// components are being created and a later write would come too late for these tests. A negative
// value leaves the key unset, which is a different case from storing 0. A failed load is reported
// without stopping, so the world is returned either way.
std::unique_ptr<World> DarkerWorld(int darker) {
  auto world = std::make_unique<World>();
  if (darker >= 0) world->prefs().SetInt("Darker", darker);
  std::string error;
  ash::Result<> loaded = world->LoadSceneFromJson(kScene, "darker.json");
  error = loaded.error();
  EXPECT_TRUE(loaded) << error;
  return world;
}

// No frame is stepped here: everything expected below must already be in place when the load
// returns. Each case gets a fresh world, so neither the preference nor the render settings carry
// over from the case before.
TEST(LoadDarker, DarkerModeByTheStoredValue) {
  struct Case {
    const char* what;
    int darker;  // -1: not stored
    bool dark;
  };
  const Case cases[] = {
      {"no key: darker mode", -1, true},
      {"1", 1, true},
      {"0", 0, false},
      {"2 is not 1", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = DarkerWorld(c.darker);
    const RenderSettings& render = RenderSettings::Of(*world);
    const auto& lightmaps = LightmapSettings::Of(*world).lightmaps;
    auto* darker = world->FindComponent<LoadDarker>();
    // The scene stores the flashlight inactive, so in the dark cases an active one shows that the
    // component switched it on, and in the others that it was left alone.
    EXPECT_EQ(world->FindByPath("/Flashlight")->activeSelf(), c.dark);
    // Holds in both modes: the scene's six lightmaps are remembered even when the active set is
    // replaced by the shorter black one.
    EXPECT_EQ(darker->originalLightmaps.size(), 6u);
    if (c.dark) {
      EXPECT_EQ(render.skybox, nullptr);
      EXPECT_EQ(render.fogColor, Color::Black());
      EXPECT_FLOAT_EQ(render.fogStartDistance, 0.1f);
      // The scene's fog runs from 5 to 60, so 0.1 and 40 cannot be left over from loading.
      EXPECT_FLOAT_EQ(render.fogEndDistance, 40);
      EXPECT_EQ(render.ambientLight, Color::Black());
      // Exactly four black entries: a renderer on index 4 or 5 finds none and is no
      // longer lit by its bake, but is not given a black one either.
      ASSERT_EQ(lightmaps.size(), 4u);
      for (const LightmapData& l : lightmaps) EXPECT_EQ(l.lightmapColor, darker->LightmapBlack);
      EXPECT_EQ(darker->lightningDataInstance.lightmapColor, nullptr);
    } else {
      EXPECT_NE(render.skybox, nullptr);
      EXPECT_EQ(render.fogColor, (Color{0.5f, 0.5f, 0.5f, 1}));
      EXPECT_FLOAT_EQ(render.fogStartDistance, 5);
      EXPECT_EQ(render.ambientLight, (Color{0.3f, 0.3f, 0.3f, 1}));
      // Fatal on a mismatch, because entry 5 is indexed next.
      ASSERT_EQ(lightmaps.size(), 6u);
      EXPECT_EQ(lightmaps[5].lightmapColor, darker->originalLightmaps[5].lightmapColor);
      EXPECT_EQ(darker->lightningDataInstance.lightmapColor, darker->Lightmap.lightmapColor);
    }
  }
}

// The component is added by code, so its fields are never filled from a scene. No preference is
// stored either, which selects darker mode as in the table above: without the early stop the fog
// would turn black.
TEST(LoadDarker, WithoutTheFlashlightItStopsWithAnErrorAndTheSceneStillRuns) {
  World world;
  LogCapture log;
  auto* darker = world.CreateObject("Modes")->AddComponent<LoadDarker>();
  world.Step(1.0f / 60);
  // A second frame shows that the world keeps stepping after the error.
  world.Step(1.0f / 60);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Flashlight"));
  EXPECT_NE(RenderSettings::Of(world).fogColor, Color::Black()) << "stopped before the look changed";
  (void)darker;
}

// One world holding a source, a target and the component that copies between them. The pointers
// refer to components living in that world, so they are good only as long as it is.
struct SkinWorld {
  SkinWorld() {
    source = world.CreateObject("Static")->AddComponent<MeshRenderer>();
    target = world.CreateObject("Skinned")->AddComponent<SkinnedMeshRenderer>();
    copy = world.CreateObject("Copy")->AddComponent<CustomSkinnedMeshRenderer>();
    copy->sourceMeshRenderer = source;
    copy->targetSkinnedMeshRenderer = target;
    // Marker values that neither test gives the source: finding 7 and the nines afterwards means
    // nothing was written, while any other value came from the copy.
    target->lightmapIndex = 7;
    target->lightmapScaleOffset = {9, 9, 9, 9};
  }
  World world;
  MeshRenderer* source;
  SkinnedMeshRenderer* target;
  CustomSkinnedMeshRenderer* copy;
};

TEST(CustomSkinnedMeshRenderer, CopiesTheBakedRegionEveryFrameWithItsMessages) {
  SkinWorld t;
  t.source->lightmapIndex = 2;
  t.source->lightmapScaleOffset = {0.5f, 0.25f, 0.1f, 0.6f};
  LogCapture log;
  t.world.Step(1.0f / 60);
  EXPECT_EQ(t.target->lightmapIndex, 2);
  EXPECT_EQ(t.target->lightmapScaleOffset, (Vec4{0.5f, 0.25f, 0.1f, 0.6f}));
  // Changing the source between frames tells a copy made every frame from one made once at the
  // start, which would leave the target at 2.
  t.source->lightmapIndex = 3;
  t.world.Step(1.0f / 60);
  EXPECT_EQ(t.target->lightmapIndex, 3);
  // Two frames stepped, one message for each.
  EXPECT_EQ(log.Messages(LogLevel::Info).size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Lightmap verileri başarıyla aktarıldı."));
}

TEST(CustomSkinnedMeshRenderer, AnUnlitSourceOrAMissingRendererWarnsEachFrameAndChangesNothing) {
  SkinWorld t;
  // A negative index marks a renderer without a baked lightmap.
  t.source->lightmapIndex = -1;
  LogCapture log;
  t.world.Step(1.0f / 60);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Kaynak Mesh Renderer'da lightmap indexi geçersiz."));
  EXPECT_EQ(t.target->lightmapIndex, 7);
  EXPECT_EQ(t.target->lightmapScaleOffset, (Vec4{9, 9, 9, 9}));
  // Clears only the reference held by the copier; the source renderer itself stays in the world.
  t.copy->sourceMeshRenderer.Reset();
  t.world.Step(1.0f / 60);
  t.world.Step(1.0f / 60);
  // One warning from the frame with the invalid index plus two from the frames without a source.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Kaynak veya hedef atanmadı!"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The black set has four entries whatever the house bakes: every baked renderer of the
// house must fall on one of them, or it keeps its lamps' light in darker mode.
TEST(LoadDarker, EveryBakedRendererOfTheHouseFallsOnTheSetOfEitherMode) {
  for (int darker : {1, 0}) {
    SCOPED_TRACE(darker ? "darker" : "normal");
    World world;
    world.prefs().SetInt("Darker", darker);
    Result<> loaded = world.LoadSceneNow("Scene1");
    ASSERT_TRUE(loaded) << loaded.error();
    const auto& set = LightmapSettings::Of(world).lightmaps;
    auto* modes = world.FindComponent<LoadDarker>();
    ASSERT_TRUE(modes);
    int baked = 0;
    for (GameObject* root : world.Roots())
      for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        // Unbaked renderers must be skipped before the cast below, since -1 as a size_t would be a
        // huge number and fail the bounds check.
        if (r->lightmapIndex < 0) continue;
        ++baked;
        // Fatal, because the next line indexes with it. With four black entries, index 3 passes
        // and index 4 fails, naming the object to rebake.
        ASSERT_LT(size_t(r->lightmapIndex), set.size()) << r->gameObject().Path();
        const TexturePtr& map = set[size_t(r->lightmapIndex)].lightmapColor;
        if (darker)
          EXPECT_EQ(map, modes->LightmapBlack) << r->gameObject().Path();
        else
          EXPECT_NE(map, nullptr) << r->gameObject().Path();
      }
    // Without this, a house with no baked renderers at all would pass, as the loop would have
    // checked nothing.
    EXPECT_GT(baked, 0);
  }
}

}  // namespace
}  // namespace ash::test
