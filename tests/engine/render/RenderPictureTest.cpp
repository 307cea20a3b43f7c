#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/Window.h"
#include "engine/render/Light.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "tests/support/HiddenWindowTest.h"

namespace ash {
namespace {

constexpr int kW = 320, kH = 180;

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Channel c (0..2) at fractional position, 0..1; y from the top.
  float At(float fx, float fy, int c) const {
    int x = std::clamp(int(fx * w), 0, w - 1), y = std::clamp(int(fy * h), 0, h - 1);
    return px[(size_t(y) * w + x) * 4 + c] / 255.0f;
  }
  // Mean brightness over a fractional rectangle.
  float Mean(float x0, float y0, float x1, float y1) const {
    double sum = 0;
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n)
        for (int c = 0; c < 3; ++c) sum += px[(size_t(y) * w + x) * 4 + c] / 255.0 / 3;
    return n ? float(sum / n) : 0;
  }
  float Corners() const {
    return (Mean(0, 0, 0.1f, 0.1f) + Mean(0.9f, 0, 1, 0.1f) + Mean(0, 0.9f, 0.1f, 1) +
            Mean(0.9f, 0.9f, 1, 1)) /
           4;
  }
  // Mean step between horizontal neighbours: falls as the picture blurs.
  float Detail(float x0, float y0, float x1, float y1) const {
    double sum = 0;
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x + 1 < int(x1 * w); ++x, ++n)
        for (int c = 0; c < 3; ++c)
          sum += std::abs(px[(size_t(y) * w + x) * 4 + c] - px[(size_t(y) * w + x + 1) * 4 + c]);
    return n ? float(sum / n) : 0;
  }
  int MaxDifference(const Picture& o) const {
    int d = 0;
    for (size_t i = 0; i < px.size(); ++i)
      if (i % 4 != 3) d = std::max(d, std::abs(int(px[i]) - int(o.px[i])));
    return d;
  }
};

// One hidden window for the whole suite; each test gets a fresh world.
class RenderPicture : public test::HiddenWindowTest<RenderPicture> {
 public:
  static WindowOptions Options() {
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    return o;
  }

 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    renderer_ = world_->GetSystem<Renderer>();
    renderer_->SetOffscreen(true);
    renderer_->SetViewport(kW, kH);
    QualitySettings::SetQualityLevel(*world_, 2);
  }
  void LoadRoom() {
    std::string err;
    ash::Result<> loaded = world_->LoadSceneNow("RenderTestRoom");
    err = loaded.error();
    ASSERT_TRUE(loaded) << err;
  }
  // Camera at the hall's start looking down it (far wall 30 m ahead), or 6 m from the far wall.
  void Aim(float z) {
    GameObject* cam = world_->Find("Main Camera");
    ASSERT_TRUE(cam);
    cam->transform().SetPosition({0, 1.6f, z});
    cam->transform().SetEulerAngles({0, 0, 0});
  }
  Picture Shot() {
    world_->Step(1 / 60.0f);
    Picture p;
    p.px = renderer_->ReadPixels(&p.w, &p.h);
    EXPECT_EQ(p.w, kW);
    return p;
  }
  void SetFlashlight(bool on) { world_->Find("Flashlight")->SetActive(on); }
  void BlackLightmaps() {
    auto& lm = LightmapSettings::Of(*world_);
    lm.lightmaps.assign(4, LightmapData{Texture::Solid(Color::Black())});
  }

  Renderer* renderer_ = nullptr;
};

TEST_F(RenderPicture, DarkerModeShowsOnlyTheFlashlight) {
  LoadRoom();
  RenderSettings& rs = RenderSettings::Of(*world_);
  rs.fog = true;
  rs.fogColor = Color::Black();
  rs.fogStartDistance = 0.1f;
  rs.fogEndDistance = 40;
  rs.ambientLight = Color::Black();
  rs.skybox = nullptr;
  BlackLightmaps();
  SetFlashlight(true);
  world_->Find("Lamp")->SetActive(false);

  Aim(1.5f);
  Picture far = Shot();
  EXPECT_LT(far.Mean(0.45f, 0.4f, 0.55f, 0.5f), 0.05f) << "the far wall, 30 m away";
  EXPECT_LT(far.Corners(), 0.03f);

  Aim(26);
  Picture near = Shot();
  EXPECT_GT(near.Mean(0.45f, 0.45f, 0.55f, 0.55f), 0.3f) << "the flashlight's centre on the wall 6 m ahead";
  EXPECT_LT(near.Corners(), 0.03f) << "outside the cone";
}

TEST_F(RenderPicture, RedFogColoursTheDistantWall) {
  LoadRoom();
  RenderSettings& rs = RenderSettings::Of(*world_);
  rs.fog = true;
  rs.fogColor = Color::Red();
  rs.fogStartDistance = 1;
  rs.fogEndDistance = 15;
  Aim(1.5f);
  Picture p = Shot();
  EXPECT_GT(p.At(0.5f, 0.45f, 0), 0.9f);
  EXPECT_LT(p.At(0.5f, 0.45f, 1), 0.1f);
  EXPECT_LT(p.At(0.5f, 0.45f, 2), 0.1f);
}

TEST_F(RenderPicture, BlackLightmapEntriesDarkenTheLightmappedWalls) {
  LoadRoom();
  SetFlashlight(false);
  world_->Find("Lamp")->SetActive(false);
  Aim(1.5f);
  float before = Shot().Mean(0, 0.3f, 0.15f, 0.7f);  // left wall
  BlackLightmaps();
  float after = Shot().Mean(0, 0.3f, 0.15f, 0.7f);
  EXPECT_GT(before, 0.15f);
  EXPECT_LT(after, before * 0.3f);
}

// The cabinet has no lightmap (index -1): swapping the lightmaps leaves it, while
// ambient and lights are all that light it.
TEST_F(RenderPicture, ARendererWithoutALightmapIsLitByAmbientAndLightsOnly) {
  LoadRoom();
  SetFlashlight(false);
  world_->Find("Lamp")->SetActive(false);
  RenderSettings& rs = RenderSettings::Of(*world_);
  rs.fog = false;
  rs.ambientLight = Color::White();  // the tone curve's toe sinks a dark cabinet under dim light
  GameObject* cam = world_->Find("Main Camera");
  cam->transform().SetPosition({2.9f, 1.0f, 8.2f});  // 1.5 m in front of it, facing it
  cam->transform().SetEulerAngles({0, 0, 0});
  auto cabinet = [&] { return Shot().Mean(0.4f, 0.4f, 0.6f, 0.6f); };
  float ambient = cabinet();
  EXPECT_GT(ambient, 0.05f);
  BlackLightmaps();
  EXPECT_NEAR(cabinet(), ambient, 1.5f / 255) << "lightmaps do not reach it";
  rs.ambientLight = Color::Black();
  EXPECT_LT(cabinet(), 0.01f) << "no ambient and no lights: black";
  world_->FindByPath("/Main Camera/Flashlight")->SetActive(true);
  EXPECT_GT(cabinet(), 0.05f) << "a light reaches it";
}

TEST_F(RenderPicture, PostProcessingAtRestLeavesTheImageAndVignetteDarkensCorners) {
  LoadRoom();
  Aim(1.5f);
  auto* volume = world_->Find("Main Camera")->GetComponent<PostProcessVolume>();
  ASSERT_TRUE(volume);
  volume->SetEnabled(false);
  Picture plain = Shot();
  volume->SetEnabled(true);
  PostProcessProfile& p = *volume->profile;
  p.colorGrading.contrast = 0;
  p.vignette.intensity = 0;
  Picture rest = Shot();
  EXPECT_LE(rest.MaxDifference(plain), 1);

  p.vignette.intensity = 0.5f;
  Picture vignette = Shot();
  EXPECT_LT(vignette.Corners(), rest.Corners() * 0.75f);
  EXPECT_NEAR(vignette.Mean(0.4f, 0.4f, 0.6f, 0.6f), rest.Mean(0.4f, 0.4f, 0.6f, 0.6f), 0.01f);

  p.vignette.intensity = 0;
  p.colorGrading.contrast = 60;
  Picture contrast = Shot();
  EXPECT_GT(contrast.MaxDifference(rest), 20);

  // Quality 0 turns post-processing off.
  QualitySettings::SetQualityLevel(*world_, 0);
  p.colorGrading.contrast = 0;
  p.vignette.intensity = 0.5f;
  Picture low = Shot();
  volume->SetEnabled(false);
  EXPECT_LE(low.MaxDifference(Shot()), 1);
}

// Focused at 1 m, the hall 10-30 m away blurs with a wide aperture and stays sharp
// with a large f-number.
TEST_F(RenderPicture, DepthOfFieldBlursOutOfFocusWithWideApertures) {
  LoadRoom();
  Aim(1.5f);
  auto* volume = world_->Find("Main Camera")->GetComponent<PostProcessVolume>();
  volume->SetEnabled(false);
  float sharp = Shot().Detail(0.3f, 0.3f, 0.7f, 0.6f);
  volume->SetEnabled(true);
  DepthOfField& dof = volume->profile->depthOfField;
  dof.enabled = true;
  dof.focusDistance = 1;
  struct Case {
    float aperture, minRatio, maxRatio;
  };
  for (Case c : {Case{1.4f, 0, 0.75f}, Case{64, 0.85f, 1.01f}}) {
    dof.aperture = c.aperture;
    float ratio = Shot().Detail(0.3f, 0.3f, 0.7f, 0.6f) / sharp;
    EXPECT_GE(ratio, c.minRatio) << "f/" << c.aperture;
    EXPECT_LE(ratio, c.maxRatio) << "f/" << c.aperture;
  }
}

// A camera alone with the sky: turning it changes the picture; without a sky the
// camera's background colour fills the screen.
TEST_F(RenderPicture, SkyTurnsWithRotationAndFallsBackToTheClearColour) {
  std::string err;
  ash::Result<> loaded = world_->LoadSceneFromJson(R"({
      "render": {"skybox": {"shader": "sky", "color": [0.1, 0.2, 0.5], "horizonColor": [0.6, 0.5, 0.4]}},
      "objects": [{"name": "Main Camera", "tag": "MainCamera", "rotation": [-10, 0, 0],
                   "components": [{"type": "Camera", "fields": {"backgroundColor": [0.2, 0.4, 0.6, 1]}}]}]})",
                                                   "sky.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  MaterialPtr sky = RenderSettings::Of(*world_).skybox;
  ASSERT_TRUE(sky);
  Picture at0 = Shot();
  sky->SetFloat("_Rotation", 90);
  Picture at90 = Shot();
  EXPECT_GT(at90.MaxDifference(at0), 40);
  sky->SetFloat("_Rotation", 0);
  EXPECT_LE(Shot().MaxDifference(at0), 1);

  RenderSettings::Of(*world_).skybox = nullptr;
  Picture clear = Shot();
  for (float f : {0.05f, 0.5f, 0.95f}) {
    EXPECT_NEAR(clear.At(f, f, 0), 0.2f, 0.01f);
    EXPECT_NEAR(clear.At(f, f, 1), 0.4f, 0.01f);
    EXPECT_NEAR(clear.At(f, f, 2), 0.6f, 0.01f);
  }
}

TEST_F(RenderPicture, WidgetsDrawOverTheScene) {
  std::string err;
  ash::Result<> loaded = world_->LoadSceneFromJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "Blood", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": [1, 0, 0, 0.5]}}]},
        {"name": "Message", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "GAME OVER", "fontSize": 40, "alignment": 4, "color": [1, 1, 1, 1]}}]}]}]})",
                                                   "ui.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  Picture p = Shot();
  EXPECT_NEAR(p.At(0.25f, 0.25f, 0), 0.5f, 0.02f) << "half-transparent red over black";
  EXPECT_LT(p.At(0.25f, 0.25f, 1), 0.02f);
  EXPECT_LT(p.At(0.75f, 0.25f, 0), 0.02f);
  float text = p.Mean(0.2f, 0.6f, 0.8f, 0.9f);
  EXPECT_GT(text, 0.05f) << "glyphs in the lower half";
  EXPECT_LT(text, 0.7f) << "glyphs, not a filled box";
}

// A point light in front of a white wall: the lit spot dims as the light moves away
// and is gone once the wall is beyond its range.
TEST_F(RenderPicture, PointLightsFadeWithDistanceToNothingAtTheirRange) {
  std::string err;
  ash::Result<> loaded = world_->LoadSceneFromJson(R"({"render": {"ambientLight": [0, 0, 0]}, "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Wall", "position": [0, 0, 6], "scale": [20, 20, 0.2], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [1, 1, 1, 1]}]}}]},
      {"name": "Bulb", "components": [{"type": "Light", "fields": {"type": "point", "intensity": 1, "range": 4}}]}]})",
                                                   "bulb.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  GameObject* bulb = world_->Find("Bulb");
  std::vector<float> levels;
  for (float distance : {0.5f, 1.5f, 3.0f, 4.5f}) {
    bulb->transform().SetPosition({0, 0, 5.9f - distance});
    levels.push_back(Shot().Mean(0.45f, 0.45f, 0.55f, 0.55f));
  }
  EXPECT_GT(levels[0], 0.3f);
  EXPECT_LT(levels[1], levels[0] - 0.05f);
  EXPECT_LT(levels[2], levels[1] - 0.02f);
  EXPECT_LT(levels[3], 0.01f) << "beyond the range";
}

// A baked lamp is already in the lightmaps: it lights the wall without one (left) and
// leaves the lightmapped one (right, on a black entry) to its map. With every entry
// black, as darker mode leaves them, it lights nothing.
TEST_F(RenderPicture, BakedLightsReachOnlyRenderersWithoutALightmapWhileTheBakeIsLit) {
  ash::Result<> loaded = world_->LoadSceneFromJson(
      R"({"render": {"ambientLight": [0, 0, 0], "lightmaps": [{"lightmapColor": "gen:black"}, {"lightmapColor": "gen:grey"}]},
      "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Plain", "position": [-1.6, 0, 4], "scale": [3, 6, 0.2], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [1, 1, 1, 1]}]}}]},
      {"name": "Mapped", "position": [1.6, 0, 4], "scale": [3, 6, 0.2], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "box", "lightmapIndex": 0, "materials": [{"shader": "standard", "color": [1, 1, 1, 1]}]}}]},
      {"name": "Lamp", "position": [0, 0, 2.5], "components": [{"type": "Light",
        "fields": {"type": "point", "intensity": 1, "range": 6, "baked": true}}]}]})",
      "baked.json");
  ASSERT_TRUE(loaded) << loaded.error();
  auto plain = [](const Picture& p) { return p.Mean(0.1f, 0.4f, 0.3f, 0.6f); };
  auto mapped = [](const Picture& p) { return p.Mean(0.7f, 0.4f, 0.9f, 0.6f); };
  Picture baked = Shot();
  EXPECT_GT(plain(baked), 0.1f) << "without a lightmap";
  EXPECT_LT(mapped(baked), 0.01f) << "lightmapped";
  LightmapSettings::Of(*world_).lightmaps.assign(4, LightmapData{Texture::Solid(Color::Black())});
  EXPECT_LT(plain(Shot()), 0.01f) << "the bake blacked out";
  world_->Find("Lamp")->GetComponent<Light>()->baked = false;
  Picture live = Shot();
  EXPECT_GT(plain(live), 0.1f) << "a real-time lamp lights both";
  EXPECT_GT(mapped(live), 0.1f);
}

// A spot light at the origin shines along +z on a wall 6 m away; a box 3 m out
// stands in its beam. Seen from above, off the beam: with the shadow map the wall
// behind the box goes dark and the wall beside it keeps its light. A sphere casts the
// same way, though it is costly enough to be drawn into the map only once a test of
// its box against the map shows it in front of the wall.
TEST_F(RenderPicture, TheFlashlightsShadowFallsBehindAnObjectAndNotBesideIt) {
  for (const char* caster : {"box", "sphere"}) {
    SCOPED_TRACE(caster);
    ash::Result<> loaded =
        world_->LoadSceneFromJson(std::string(R"({"render": {"ambientLight": [0, 0, 0]}, "objects": [
      {"name": "Main Camera", "position": [0, 3, 0], "rotation": [26.565, 0, 0],
       "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1], "fieldOfView": 60}}]},
      {"name": "Wall", "position": [0, 0, 6.1], "scale": [20, 20, 0.2], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [1, 1, 1, 1]}]}}]},
      {"name": "Box", "position": [0, 0, 3], "scale": [0.6, 0.6, 0.6], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": ")") + caster +
                                      R"(", "materials": [{"shader": "standard", "color": [1, 1, 1, 1]}]}}]},
      {"name": "Torch", "components": [{"type": "Light", "fields": {"type": "spot", "intensity": 2, "range": 12,
        "spotAngle": 60, "shadows": true}}]}]})",
                                  "shadow.json");
    ASSERT_TRUE(loaded) << loaded.error();
    // The wall's centre lies at the middle of the picture; 1.5 m to its right at 0.61.
    auto behind = [](const Picture& p) { return p.Mean(0.48f, 0.47f, 0.52f, 0.53f); };
    auto beside = [](const Picture& p) { return p.Mean(0.6f, 0.47f, 0.63f, 0.53f); };
    Picture shadowed = Shot();
    world_->Find("Torch")->GetComponent<Light>()->shadows = false;
    Picture unshadowed = Shot();
    world_->Find("Box")->SetActive(false);
    Picture open = Shot();
    ASSERT_GT(beside(open), 0.2f) << "the beam reaches the wall";
    EXPECT_LT(behind(shadowed), 0.25f * beside(shadowed)) << "behind the caster";
    EXPECT_NEAR(beside(shadowed), beside(open), 0.03f) << "beside the caster";
    EXPECT_GT(behind(unshadowed), 0.8f * behind(open)) << "without the shadow map the caster casts nothing";
  }
}

// A lamp with a cut-off distance lights its wall while the camera is near it and is
// left out of the frame once the camera is farther than that.
TEST_F(RenderPicture, ALightBeyondItsCutoffDistanceFromTheCameraIsLeftOut) {
  ash::Result<> loaded = world_->LoadSceneFromJson(R"({"render": {"ambientLight": [0, 0, 0]}, "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Wall", "position": [0, 0, 12], "scale": [20, 20, 0.2], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [1, 1, 1, 1]}]}}]},
      {"name": "Lamp", "position": [0, 0, 11], "components": [{"type": "Light",
        "fields": {"type": "point", "intensity": 1, "range": 3, "cutoffDistance": 6}}]}]})",
                                                   "cutoff.json");
  ASSERT_TRUE(loaded) << loaded.error();
  auto centre = [&](float z) {
    world_->Find("Main Camera")->transform().SetPosition({0, 0, z});
    return Shot().Mean(0.45f, 0.45f, 0.55f, 0.55f);
  };
  EXPECT_GT(centre(8), 0.3f) << "3 m from the lamp";
  EXPECT_LT(centre(0), 0.01f) << "11 m from it";
}

// The test room's lightmapped walls, floor and ceiling are merged into static batches
// at its first frame; the pictures are those of drawing each renderer on its own, with
// the flashlight and its shadow too, and after a merged wall has moved.
TEST_F(RenderPicture, StaticBatchesDrawThePictureOfTheirRenderers) {
  auto shots = [&](bool batching) {
    renderer_->SetStaticBatching(batching);
    std::vector<Picture> p;
    Aim(1.5f);
    p.push_back(Shot());
    Aim(26);
    p.push_back(Shot());
    world_->Find("Main Camera")->transform().SetEulerAngles({0, 50, 0});
    p.push_back(Shot());
    return p;
  };
  LoadRoom();
  SetFlashlight(false);
  std::vector<Picture> batched = shots(true);
  EXPECT_GT(renderer_->staticBatches().batchedCount(), 3u);
  std::vector<Picture> single = shots(false);
  EXPECT_EQ(renderer_->staticBatches().batchedCount(), 0u);
  for (size_t i = 0; i < batched.size(); ++i)
    EXPECT_EQ(batched[i].MaxDifference(single[i]), 0) << "view " << i;

  world_->FindByPath("/Main Camera/Flashlight")->SetActive(true);
  Picture lit = shots(true)[1];
  EXPECT_EQ(lit.MaxDifference(shots(false)[1]), 0) << "in the flashlight's beam";

  GameObject* wall = world_->FindByPath("/Hall/WallLeft");
  ASSERT_TRUE(wall);
  renderer_->SetStaticBatching(true);
  Aim(1.5f);
  Shot();
  ASSERT_TRUE(renderer_->staticBatches().Batched(wall->GetComponent<MeshRenderer>()));
  wall->transform().SetPosition(wall->transform().position() + Vec3{-1.5f, 0, 0});
  Picture moved = Shot();
  EXPECT_FALSE(renderer_->staticBatches().Batched(wall->GetComponent<MeshRenderer>()));
  renderer_->SetStaticBatching(false);
  EXPECT_EQ(moved.MaxDifference(Shot()), 0) << "drawn where it went";
}

// A costly mesh (a sphere of hundreds of triangles) wholly behind a wall is tested by its
// box and left out; one whose edge shows past the wall is drawn, and the hidden one is
// drawn once the wall is gone.
TEST_F(RenderPicture, ACostlyMeshBehindAWallIsLeftOutAndOnePeepingPastItIsDrawn) {
  ash::Result<> loaded = world_->LoadSceneFromJson(R"({"render": {"ambientLight": [1, 1, 1]}, "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1], "fieldOfView": 60}}]},
      {"name": "Wall", "position": [0, 0, 4], "scale": [4, 4, 0.2], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "box", "materials": [{"shader": "unlit", "color": [0, 0, 1, 1]}]}}]},
      {"name": "Hidden", "position": [0, 0, 8], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "sphere", "materials": [{"shader": "unlit", "color": [1, 0, 0, 1]}]}}]},
      {"name": "Peeping", "position": [4.2, 0, 8], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "sphere", "materials": [{"shader": "unlit", "color": [0, 1, 0, 1]}]}}]}]})",
                                                   "occlusion.json");
  ASSERT_TRUE(loaded) << loaded.error();
  const int sphere = int(Mesh::Sphere()->indices.size() / 3), box = 12;
  ASSERT_GE(sphere, 128) << "costly enough to be tested";
  Picture p = Shot();
  EXPECT_EQ(renderer_->stats().triangles, box + sphere) << "the wall and the peeping sphere";
  EXPECT_GT(p.At(0.5f, 0.5f, 2), 0.9f) << "the wall";
  float green = 0;
  for (float x = 0.8f; x < 1; x += 0.01f) green = std::max(green, p.At(x, 0.5f, 1));
  EXPECT_GT(green, 0.9f) << "the peeping sphere's edge";
  world_->Find("Wall")->SetActive(false);
  p = Shot();
  EXPECT_EQ(renderer_->stats().triangles, 2 * sphere);
  EXPECT_GT(p.At(0.5f, 0.5f, 0), 0.9f) << "the hidden sphere, now in sight";
}

// A sprite is drawn the right way up, stretched over its rectangle and tinted by the colour.
TEST_F(RenderPicture, ImageSpritesAreUprightStretchedAndTinted) {
  std::string err;
  ash::Result<> loaded = world_->LoadSceneFromJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "Picture", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image"}]}]}]})",
                                                   "sprite.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  // Two rows from the top down: red over blue.
  auto* image = world_->FindByPath("/Canvas/Picture")->GetComponent<Image>();
  image->sprite = Sprite::FromPixels("redblue", 1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
  struct Case {
    Color tint;
    float top[3], bottom[3];
  };
  const Case cases[] = {{Color::White(), {1, 0, 0}, {0, 0, 1}}, {Color{0, 1, 1, 1}, {0, 0, 0}, {0, 0, 1}}};
  for (const Case& c : cases) {
    image->color = c.tint;
    Picture p = Shot();
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(p.At(0.75f, 0.1f, ch), c.top[ch], 0.02f) << "top, channel " << ch;
      EXPECT_NEAR(p.At(0.75f, 0.9f, ch), c.bottom[ch], 0.02f) << "bottom, channel " << ch;
      EXPECT_LT(p.At(0.25f, 0.5f, ch), 0.02f) << "left of the rectangle";
    }
  }
}

// Text over the whole canvas lands where its alignment puts it, at its size and colour.
TEST_F(RenderPicture, TextFollowsItsAlignmentSizeAndColour) {
  struct Case {
    int alignment;  // upper left 0 .. lower right 8
    float size;
    float cx, cy;  // expected centre of the ink, fractions of the picture, y from the top
  };
  const Case cases[] = {{0, 20, 0.1f, 0.1f}, {4, 20, 0.5f, 0.5f}, {8, 20, 0.9f, 0.9f},
                        {2, 20, 0.9f, 0.1f}, {6, 20, 0.1f, 0.9f}, {4, 40, 0.5f, 0.5f}};
  float height20 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("alignment " + std::to_string(c.alignment) + " size " + std::to_string(c.size));
    std::string err;
    ash::Result<> loaded =
        world_->LoadSceneFromJson(R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}], "children": [
          {"name": "Label", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Text", "fields": {"text": "HHHH", "fontSize": )" +
                                      std::to_string(int(c.size)) + R"(, "alignment": )" +
                                      std::to_string(c.alignment) + R"(, "color": [0, 1, 0, 1]}}]}]}]})",
                                  "text.json");
    err = loaded.error();
    ASSERT_TRUE(loaded) << err;
    Picture p = Shot();
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    bool onlyGreen = true;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        float g = p.At((x + 0.5f) / p.w, (y + 0.5f) / p.h, 1);
        if (g < 0.5f) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        onlyGreen &= p.At((x + 0.5f) / p.w, (y + 0.5f) / p.h, 0) < 0.1f;
      }
    ASSERT_GE(x1, 0) << "no text drawn";
    EXPECT_TRUE(onlyGreen);
    EXPECT_NEAR((x0 + x1) / 2.0f / p.w, c.cx, 0.1f);
    EXPECT_NEAR((y0 + y1) / 2.0f / p.h, c.cy, 0.1f);
    float height = float(y1 - y0 + 1);
    if (c.size == 20 && c.alignment == 4) height20 = height;
    if (c.size == 40) {
      EXPECT_NEAR(height / height20, 2.0f, 0.25f);
    }
  }
}

// Rigid skinning: vertices follow their bone, not the renderer's own transform.
TEST_F(RenderPicture, SkinnedMeshFollowsItsBone) {
  std::string err;
  ash::Result<> loaded = world_->LoadSceneFromJson(R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"name": "Bone", "position": [1.5, 0, 0]},
      {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "fields": {"mesh": "box",
          "materials": [{"shader": "unlit"}], "bones": ["/Bone"]}}]}]})",
                                                   "skin.json");
  err = loaded.error();
  ASSERT_TRUE(loaded) << err;
  Picture p = Shot();
  EXPECT_LT(p.At(0.5f, 0.5f, 0), 0.05f) << "nothing at the renderer's own place";
  EXPECT_GT(p.At(0.645f, 0.5f, 0), 0.95f) << "the box at the bone";
  world_->Find("Bone")->transform().SetPosition({-1.5f, 0, 0});
  p = Shot();
  EXPECT_GT(p.At(0.355f, 0.5f, 0), 0.95f);
  EXPECT_LT(p.At(0.645f, 0.5f, 0), 0.05f);
  // Culled by where its bones are, not by its own place: drawn while its bone is in
  // view though the renderer stands behind the camera, left out once the bone is too.
  world_->Find("Body")->transform().SetPosition({0, 0, -20});
  p = Shot();
  EXPECT_GT(p.At(0.355f, 0.5f, 0), 0.95f);
  EXPECT_EQ(renderer_->stats().triangles, 12);
  world_->Find("Bone")->transform().SetPosition({0, 0, -20});
  Shot();
  EXPECT_EQ(renderer_->stats().triangles, 0);
}

// Touch-screen fingers get ids of their own (never the mouse's 0 or the key finger's),
// in pixels with the origin at the bottom left.
TEST_F(RenderPicture, FingerEventsBecomeTouches) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  window_->PumpEvents();
  TouchInput* touch = world_->GetSystem<TouchInput>();
  const float w = float(window_->drawableWidth()), h = float(window_->drawableHeight());
  finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f);
  finger(SDL_FINGERDOWN, 7002, 0.75f, 0.5f);
  window_->PumpEvents();
  world_->Step(1 / 60.0f);
  ASSERT_EQ(touch->touchCount(), 2);
  Touch a = touch->GetTouch(0), b = touch->GetTouch(1);
  EXPECT_NE(a.fingerId, b.fingerId);
  for (const Touch& t : {a, b}) {
    EXPECT_NE(t.fingerId, 0);
    EXPECT_NE(t.fingerId, TouchInput::kKeyFingerId);
    EXPECT_EQ(t.phase, TouchPhase::Began);
  }
  EXPECT_NEAR(a.position.x, 0.25f * w, 1);
  EXPECT_NEAR(a.position.y, 0.75f * h, 1);
  finger(SDL_FINGERMOTION, 7001, 0.5f, 0.25f);
  finger(SDL_FINGERUP, 7002, 0.75f, 0.5f);
  window_->PumpEvents();
  world_->Step(1 / 60.0f);
  ASSERT_EQ(touch->touchCount(), 2);
  EXPECT_EQ(touch->GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(touch->GetTouch(0).position.x, 0.5f * w, 1);
  EXPECT_EQ(touch->GetTouch(1).phase, TouchPhase::Ended);
  finger(SDL_FINGERUP, 7001, 0.5f, 0.25f);
  finger(SDL_FINGERMOTION, 7003, 0.1f, 0.1f);  // a finger never seen down is ignored
  window_->PumpEvents();
  world_->Step(1 / 60.0f);
  world_->Step(1 / 60.0f);
  EXPECT_EQ(touch->touchCount(), 0);
}

// Losing focus pauses the sound and lifts every finger; F3 toggles the frame-time overlay.
TEST_F(RenderPicture, FocusLossPausesAudioAndF3TogglesTheOverlay) {
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  auto windowEvent = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  auto key = [](SDL_Keycode sym, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  };
  window_->PumpEvents();
  AudioSystem* audio = world_->GetSystem<AudioSystem>();
  TouchInput* touch = world_->GetSystem<TouchInput>();
  ASSERT_TRUE(audio && touch);
  ASSERT_TRUE(touch->BeginTouch(2, {10, 10}));
  world_->Step(1 / 60.0f);
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  window_->PumpEvents();
  world_->Step(1 / 60.0f);
  EXPECT_TRUE(audio->paused());
  EXPECT_FALSE(window_->focused());
  ASSERT_EQ(touch->touchCount(), 1);
  EXPECT_EQ(touch->GetTouch(0).phase, TouchPhase::Canceled);
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  window_->PumpEvents();
  EXPECT_FALSE(audio->paused());

  window_->SetOverlayRequested(false);
  push(key(SDLK_F3, false));
  window_->PumpEvents();
  EXPECT_TRUE(window_->overlayRequested());
  push(key(SDLK_F3, true));  // a held key repeats: no toggle
  push(key(SDLK_F3, false));
  window_->PumpEvents();
  EXPECT_FALSE(window_->overlayRequested());
}

// The mouse is finger 0, in screen pixels with the origin at the bottom left.
TEST_F(RenderPicture, MouseBecomesFingerZero) {
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
  };
  window_->PumpEvents();  // whatever the window had queued
  TouchInput* touch = world_->GetSystem<TouchInput>();
  ASSERT_TRUE(touch);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  window_->PumpEvents();
  world_->Step(1 / 60.0f);
  ASSERT_EQ(touch->touchCount(), 1);
  EXPECT_EQ(touch->GetTouch(0).fingerId, 0);
  EXPECT_EQ(touch->GetTouch(0).phase, TouchPhase::Began);
  float sx = float(window_->drawableWidth()) / kW, sy = float(window_->drawableHeight()) / kH;
  EXPECT_NEAR(touch->GetTouch(0).position.x, 10 * sx, 1);
  EXPECT_NEAR(touch->GetTouch(0).position.y, window_->drawableHeight() - 20 * sy, 1.5f);
  mouse(SDL_MOUSEMOTION, 30, 20);
  window_->PumpEvents();
  world_->Step(1 / 60.0f);
  EXPECT_EQ(touch->GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(touch->GetTouch(0).position.x, 30 * sx, 1);
  mouse(SDL_MOUSEBUTTONUP, 30, 20);
  window_->PumpEvents();
  world_->Step(1 / 60.0f);
  EXPECT_EQ(touch->GetTouch(0).phase, TouchPhase::Ended);
}

}  // namespace
}  // namespace ash
