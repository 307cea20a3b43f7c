#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "tests/support/HiddenWindowTest.h"
#include "tools/lightbake/LightBaker.h"

namespace lightbake {
namespace {

using ash::Vec3;

constexpr int kW = 320, kH = 180;

// A lamp before a wall, a shelf that shades the right of the wall from it, and a box
// that moves (its rigid body keeps it out of the bake).
const char* kScene = R"({"render": {"fog": false, "ambientLight": [0, 0, 0]}, "objects": [
  {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1], "fieldOfView": 60}}]},
  {"name": "Floor", "position": [0, -0.05, 2], "scale": [12, 0.1, 8], "components": [{"type": "MeshRenderer",
    "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [0.8, 0.8, 0.8, 1]}]}}]},
  {"name": "Wall", "position": [0, 2, 3.1], "scale": [12, 4, 0.2], "components": [{"type": "MeshRenderer",
    "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [0.8, 0.8, 0.8, 1]}]}}]},
  {"name": "Shelf", "position": [3.5, 2, 1.75], "scale": [5, 0.1, 2.5], "components": [{"type": "MeshRenderer",
    "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [0.8, 0.8, 0.8, 1]}]}}]},
  {"name": "Lamp", "position": [0, 3, 1], "components": [{"type": "Light",
    "fields": {"type": "point", "intensity": 3, "range": 8, "baked": true}}]},
  {"name": "Mover", "scale": [0.6, 0.6, 0.6], "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "MeshRenderer", "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [0.8, 0.8, 0.8, 1]}]}}]}]})";

// A lamp low before a wall, a post nearly as tall as a door between them: the wall is
// lit much more near the lamp's height than at its foot.
const char* kPostScene = R"({"render": {"fog": false, "ambientLight": [0, 0, 0]}, "objects": [
  {"name": "Main Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1], "fieldOfView": 60}}]},
  {"name": "Floor", "position": [0, -0.05, 2], "scale": [12, 0.1, 8], "components": [{"type": "MeshRenderer",
    "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [0.8, 0.8, 0.8, 1]}]}}]},
  {"name": "Wall", "position": [0, 2, 3.1], "scale": [12, 4, 0.2], "components": [{"type": "MeshRenderer",
    "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [0.8, 0.8, 0.8, 1]}]}}]},
  {"name": "Lamp", "position": [0, 2.4, 1], "components": [{"type": "Light",
    "fields": {"type": "point", "intensity": 2, "range": 5, "baked": true}}]},
  {"name": "Mover", "position": [0, 1.1, 2.6], "scale": [0.4, 2.2, 0.4], "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "MeshRenderer", "fields": {"mesh": "box", "materials": [{"shader": "standard", "color": [0.8, 0.8, 0.8, 1]}]}}]}]})";

class ProbeLightPicture : public ash::test::HiddenWindowTest<ProbeLightPicture> {
 public:
  static ash::WindowOptions Options() {
    ash::WindowOptions o;
    o.width = kW;
    o.height = kH;
    return o;
  }

 protected:
  void SetUp() override {
    HiddenWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    renderer_ = world_->GetSystem<ash::Renderer>();
    renderer_->SetOffscreen(true);
    renderer_->SetViewport(kW, kH);
    ash::QualitySettings::SetQualityLevel(*world_, 2);
  }

  // Bakes the scene as the house is baked, loads it and hands it its lightmaps and probes.
  void LoadBaked(const char* text = kScene) {
    nlohmann::json scene = nlohmann::json::parse(text);
    BakeInput in;
    ASSERT_EQ(ReadScene(scene, in), "");
    in.probes = ProbeGridOver({-6, 0, -2}, {6, 4, 3.2f}, 0.5f);
    BakeSettings s;
    s.atlasSize = 512;
    s.texelsPerMeter = 8;
    BakeResult r = Bake(in, s);
    ash::Result<> loaded = world_->LoadSceneFromJson(text, "probes.json");
    ASSERT_TRUE(loaded) << loaded.error();
    ash::LightmapSettings& lm = ash::LightmapSettings::Of(*world_);
    for (size_t a = 0; a < r.irradiance.size(); ++a) {
      std::vector<uint8_t> rgb = r.Rgb8(int(a)), rgba;
      for (size_t i = 0; i < rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
      lm.lightmaps.push_back({std::make_shared<ash::Texture>(r.atlasSize, r.atlasSize, std::move(rgba))});
    }
    for (size_t i = 0; i < in.instances.size(); ++i) {
      auto* mr = world_->FindByPath(in.instances[i].path)->GetComponent<ash::MeshRenderer>();
      mr->lightmapIndex = r.charts[i].atlas;
      mr->lightmapScaleOffset = r.charts[i].scaleOffset;
    }
    probes_ = std::make_shared<const ash::LightProbes>(r.probes);
    lm.probes = probes_;
  }

  // Mean grey, 0..1, over a fractional rectangle of a frame seen from 4.5 m before the
  // wall at the height of the box's middle.
  struct Frame {
    std::vector<uint8_t> px;
    float Mean(float x0, float y0, float x1, float y1) const {
      double sum = 0;
      int n = 0;
      for (int y = int(y0 * kH); y < int(y1 * kH); ++y)
        for (int x = int(x0 * kW); x < int(x1 * kW); ++x, ++n)
          for (int c = 0; c < 3; ++c) sum += px[(size_t(y) * kW + x) * 4 + c] / 255.0 / 3;
      return float(sum / n);
    }
    float Box() const { return Mean(0.48f, 0.46f, 0.52f, 0.54f); }
    float WallBeside() const {
      return (Mean(0.36f, 0.46f, 0.42f, 0.54f) + Mean(0.58f, 0.46f, 0.64f, 0.54f)) / 2;
    }
  };
  Frame Shot(float x) {
    world_->Find("Mover")->transform().SetPosition({x, 0.8f, 2.6f});
    ash::GameObject* cam = world_->Find("Main Camera");
    cam->transform().SetPosition({x, 0.8f, -1.5f});
    cam->transform().SetEulerAngles({0, 0, 0});
    world_->Step(1 / 60.0f);
    Frame f;
    int w, h;
    f.px = renderer_->ReadPixels(&w, &h);
    EXPECT_EQ(w, kW);
    return f;
  }

  ash::Renderer* renderer_ = nullptr;
  std::shared_ptr<const ash::LightProbes> probes_;
};

// A box of the wall's own colour, its face parallel to the wall, reads about as bright as
// the lightmapped wall beside it, in the lamp's light and in the shelf's shadow, and black
// with it under black lightmaps. Lit per pixel by the baked lamp, as before the probes,
// it shines in the shadow.
TEST_F(ProbeLightPicture, AMovingBoxReadsAsBrightAsTheLightmappedWallBesideIt) {
  LoadBaked();
  if (HasFatalFailure()) return;
  struct Place {
    const char* what;
    float x;
  };
  for (const Place& p : {Place{"in the lamp's light", -2.5f}, Place{"in the shelf's shadow", 4.0f}}) {
    SCOPED_TRACE(p.what);
    Frame f = Shot(p.x);
    EXPECT_GT(f.WallBeside(), 0.04f);
    EXPECT_NEAR(f.Box(), f.WallBeside(), 0.25f * f.WallBeside())
        << "box " << f.Box() << ", wall " << f.WallBeside();
  }
  // Darker mode's black set puts the probes out with the lightmaps.
  ash::LightmapSettings& lm = ash::LightmapSettings::Of(*world_);
  std::vector<ash::LightmapData> baked = lm.lightmaps;
  lm.lightmaps.assign(4, ash::LightmapData{ash::Texture::Solid(ash::Color::Black())});
  Frame dark = Shot(-2.5f);
  EXPECT_LT(dark.Box(), 0.01f);
  EXPECT_LT(dark.WallBeside(), 0.01f);
  lm.lightmaps = baked;
  lm.probes = nullptr;
  Frame lamp = Shot(4.0f);
  EXPECT_GT(lamp.Box(), 1.5f * lamp.WallBeside()) << "box " << lamp.Box() << ", wall " << lamp.WallBeside();
}

// The post, nearer the lamp than the wall and so brighter, takes the light of each height
// as the wall beside it does: one cube over its lower half and one over its upper half,
// blended up its face, where a single cube would light it evenly.
TEST_F(ProbeLightPicture, ATallMovingPostIsBrighterTowardTheLampLikeTheWallBesideIt) {
  LoadBaked(kPostScene);
  if (HasFatalFailure()) return;
  ash::GameObject* cam = world_->Find("Main Camera");
  cam->transform().SetPosition({0, 1.1f, -1.5f});
  world_->Step(1 / 60.0f);
  Frame f;
  int w, h;
  f.px = renderer_->ReadPixels(&w, &h);
  // Seen from 3.9 m, the post's face spans the frame's rows 0.25 to 0.75.
  auto post = [&](float y) { return f.Mean(0.48f, y, 0.52f, y + 0.06f); };
  auto wall = [&](float y) {
    return (f.Mean(0.36f, y, 0.42f, y + 0.06f) + f.Mean(0.58f, y, 0.64f, y + 0.06f)) / 2;
  };
  const float upper = 0.28f, lower = 0.66f;  // about 1.9 m and 0.4 m up
  ASSERT_GT(wall(upper), 1.4f * wall(lower))
      << "the wall: upper " << wall(upper) << ", lower " << wall(lower);
  EXPECT_GT(post(upper), 1.25f * post(lower))
      << "the post: upper " << post(upper) << ", lower " << post(lower);
}

}  // namespace
}  // namespace lightbake
