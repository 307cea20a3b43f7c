/*
 * Loads scenes from JSON into a world with a data folder of its own and checks what the render
 * sections, materials, light probes and cameras become. Faults are checked in two ways: most of
 * them fail the load and leave the earlier scene's settings, while faulty light probes only log an
 * error. The fixture builds the folder and the world before each test and removes them after it.
 * The tests load several scenes in turn on purpose, to see what carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/SceneSections.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace ash {
namespace {

namespace fs = std::filesystem;

// A data root of its own with a material file and a file that is no image.
class RenderAssets : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = fs::path(testing::TempDir()) / ("render_assets_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "assets/materials");
    fs::create_directories(root_ / "assets/textures");
    std::ofstream(root_ / "assets/materials/Wood.json")
        << R"({"color": [0.5, 0.4, 0.3], "mainTexture": "gen:planks"})";
    std::ofstream(root_ / "assets/textures/broken.png") << "not a picture";
    WorldOptions o;
    // Relative paths in the scenes, such as assets/materials/Wood.json, are looked up under this
    // folder, so it must be set before the world is made.
    o.dataRoot = root_.string();
    world_ = std::make_unique<World>(o);
  }
  void TearDown() override {
    // The world goes before the folder its assets were read from.
    world_.reset();
    fs::remove_all(root_);
  }
  bool Load(const std::string& json, std::string* err) {
    ash::Result<> loaded = world_->LoadSceneFromJson(json, "test.json");
    *err = loaded.error();
    // The error text is copied out in both cases, so callers can print it without asking first
    // whether the load went well.
    return loaded.ok();
  }

  fs::path root_;
  std::unique_ptr<World> world_;
};

TEST_F(RenderAssets, RenderSectionAppliesAndResetsWithTheNextScene) {
  std::string err;
  ASSERT_TRUE(
      Load(R"({"render": {"fog": true, "fogColor": [1, 0, 0], "fogStartDistance": 0.1, "fogEndDistance": 40,
      "ambientLight": [0, 0, 0, 1], "skybox": {"shader": "sky", "floats": {"_Rotation": 15}},
      "lightmaps": [{"lightmapColor": "gen:black"}, {"lightmapColor": "gen:white"}]}})",
           &err))
      << err;
  RenderSettings& rs = RenderSettings::Of(*world_);
  EXPECT_TRUE(rs.fog);
  // The scene gives three numbers; the missing alpha becomes 1.
  EXPECT_EQ(rs.fogColor, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(rs.fogStartDistance, 0.1f);
  EXPECT_FLOAT_EQ(rs.fogEndDistance, 40);
  EXPECT_EQ(rs.ambientLight, Color::Black());
  ASSERT_TRUE(rs.skybox);
  EXPECT_FLOAT_EQ(rs.skybox->GetFloat("_Rotation"), 15);
  ASSERT_EQ(LightmapSettings::Of(*world_).lightmaps.size(), 2u);
  EXPECT_EQ(LightmapSettings::Of(*world_).lightmaps[0].lightmapColor->GetPixel(0, 0), Color::Black());

  // This scene has no render section at all, and that alone must put fog, sky and lightmaps back
  // to their defaults. The settings are fetched anew after the load rather than through the
  // reference taken before it.
  ASSERT_TRUE(Load(R"({"objects": []})", &err)) << err;
  EXPECT_FALSE(RenderSettings::Of(*world_).fog);
  EXPECT_FALSE(RenderSettings::Of(*world_).skybox);
  EXPECT_TRUE(LightmapSettings::Of(*world_).lightmaps.empty());
}

// One scene that must fail, and the pieces of text its single error message has to contain, in any
// order.
struct FaultCase {
  const char* scene;
  std::vector<const char*> mentions;
};

// Faults name the file, the object or section, the field and what is wrong, and the
// scene that was loaded before stays.
TEST_F(RenderAssets, FaultsNameFileObjectAndField) {
  std::string err;
  // The 12 marks this scene: it differs from the values in the failing scenes, so it shows below
  // that none of them got through.
  ASSERT_TRUE(Load(R"({"render": {"fogEndDistance": 12}})", &err)) << err;
  const FaultCase cases[] = {
      {R"({"render": {"fogColour": [1, 0, 0]}})", {"test.json", "fogColour", "unknown key"}},
      {R"({"render": {"fogStartDistance": "near"}})", {"test.json", "fogStartDistance", "number"}},
      {R"({"render": {"skybox": {"shader": "standard"}}})", {"skybox", "sky"}},
      {R"({"render": {"lightmaps": [{"lightmapColor": "assets/textures/missing.png"}]}})",
       {"lightmaps", "missing.png"}},
      {R"({"objects": [{"name": "Wall", "components": [{"type": "MeshRenderer", "fields": {"mesh": "teapot"}}]}]})",
       {"test.json", "/Wall", "mesh", "teapot"}},
      {R"({"objects": [{"name": "Wall", "components": [{"type": "MeshRenderer", "fields":
          {"materials": [{"mainTexture": "assets/textures/broken.png"}]}}]}]})",
       {"/Wall", "materials", "broken.png"}},
      {R"({"objects": [{"name": "Wall", "components": [{"type": "MeshRenderer", "fields":
          {"materials": [{"shine": 1}]}}]}]})",
       {"/Wall", "materials", "shine"}},
      {R"({"objects": [{"name": "Wall", "components": [{"type": "MeshRenderer", "fields":
          {"materials": ["../../etc/passwd"]}}]}]})",
       {"/Wall", "data folder"}},
      {R"({"objects": [{"name": "Lamp", "components": [{"type": "Light", "fields": {"type": "laser"}}]}]})",
       {"/Lamp", "type", "spot"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    EXPECT_FALSE(Load(c.scene, &err));
    for (const char* m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << err;
  }
  // Still 12 after all the failed loads in a row.
  EXPECT_FLOAT_EQ(RenderSettings::Of(*world_).fogEndDistance, 12);

  // A load that fails after its render section must not leak it into the next scene.
  if (!SceneSections::Find("zz-failing"))
    SceneSections::Add("zz-failing",
                       [](World&, const nlohmann::json&, LoadContext&) -> Result<> { return Fail("no"); });
  // The render section with 99 is valid by itself; the load fails because the other section does.
  // The value must show up neither in the scene that stays, checked next, nor in the one loaded
  // after it.
  ASSERT_FALSE(Load(R"({"render": {"fogEndDistance": 99}, "zz-failing": {}})", &err));
  EXPECT_FLOAT_EQ(RenderSettings::Of(*world_).fogEndDistance, 12);
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Other"}]})", &err)) << err;
  // Compared with a default-made settings object, so the test holds if the default changes. A 99
  // kept from the failed load would appear here, as this scene sets no fog of its own.
  EXPECT_FLOAT_EQ(RenderSettings::Of(*world_).fogEndDistance, RenderSettings{}.fogEndDistance);
}

// Light probes are light for what moves, never a reason to refuse a scene: a faulty set
// is reported, naming the file, the section's key and the field, and left out, so the
// baked lamps light what has no lightmap instead.
TEST_F(RenderAssets, LightProbesLoadOrAreLeftOutWithAnErrorNamingTheField) {
  // Two probes along x: 12 x 1 texels, every face half grey, valid.
  static const bool registered = Texture::RegisterGenerator("gen:test-probes", [] {
    // Six faces for each of two probes make the 12 texels, at four bytes each. Every byte is 128,
    // the alpha too.
    return std::make_shared<Texture>(12, 1, std::vector<uint8_t>(12 * 4, 128), "gen:test-probes");
  });
  // The static makes the registration happen once per process, even if the test is repeated.
  ASSERT_TRUE(registered);
  // The argument is pasted in as a raw JSON value, so a case can also pass something that is no
  // object, like the plain string at the end of the list.
  auto scene = [](const std::string& probes) { return R"({"render": {"lightProbes": )" + probes + "}}"; };
  std::string err;
  {
    // The capture lives only in this block, so its count covers this one load.
    LogCapture log;
    ASSERT_TRUE(Load(scene(R"({"texture": "gen:test-probes", "origin": [0, 1, 0], "spacing": 0.5,
        "counts": [2, 1, 1]})"),
                     &err))
        << err;
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    const auto& probes = LightmapSettings::Of(*world_).probes;
    ASSERT_TRUE(probes);
    Vec3 cube[LightProbes::kFaces];
    // At a spacing of 0.5, x = 0.25 is half way between the probes. Both hold the same light, so
    // the result does not depend on how they are blended.
    probes->Sample({0.25f, 1, 0}, cube);
    // Texels are stored with a gamma of 2, so the value is squared on reading: 128 / 255 is about
    // 0.502, and its square about 0.252.
    EXPECT_NEAR(cube[3].y, (128 / 255.0f) * (128 / 255.0f), 1e-4f);
  }
  // The case with counts of 3, 1, 1 needs 3 * 6 = 18 texels across where the texture has 12, and
  // the message has to give both sizes. The count of 1e12 is a number too large for a grid and has
  // to be refused as a fault of its field.
  const FaultCase cases[] = {
      {R"({"texture": "assets/lightmaps/none.png", "origin": [0, 0, 0], "spacing": 0.5, "counts": [2, 1, 1]})",
       {"test.json", "lightProbes", "texture", "none.png"}},
      {R"({"texture": "assets/textures/broken.png", "origin": [0, 0, 0], "spacing": 0.5, "counts": [2, 1, 1]})",
       {"lightProbes", "texture", "broken.png"}},
      {R"({"texture": "gen:test-probes", "origin": [0, 0, 0], "spacing": 0.5, "counts": [3, 1, 1]})",
       {"lightProbes", "gen:test-probes", "counts", "18 x 1", "12 x 1"}},
      {R"({"texture": "gen:test-probes", "origin": [0, 0, 0], "spacing": -1, "counts": [2, 1, 1]})",
       {"lightProbes", "spacing"}},
      {R"({"texture": "gen:test-probes", "origin": [0, 0], "spacing": 0.5, "counts": [2, 1, 1]})",
       {"lightProbes", "origin"}},
      {R"({"texture": "gen:test-probes", "origin": [0, 0, 0], "spacing": 0.5, "counts": [2, 1, 1e12]})",
       {"lightProbes", "counts"}},
      {R"({"texture": "gen:test-probes", "origin": [0, 0, 0], "counts": [2, 1, 1]})",
       {"lightProbes", "spacing"}},
      {R"({"texture": "gen:test-probes", "origin": [0, 0, 0], "spacing": 0.5, "counts": [2, 1, 1], "size": 3})",
       {"lightProbes", "size", "unknown key"}},
      {R"("assets/lightmaps/probes.png")", {"lightProbes", "object"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    // A new capture for each case, so that exactly one error can be expected and the earlier ones
    // do not add up.
    LogCapture log;
    // The load itself succeeds; only the probes are missing afterwards. In the first case this
    // also shows that the probes of the good scene above are not kept.
    ASSERT_TRUE(Load(scene(c.scene), &err)) << err;
    EXPECT_FALSE(LightmapSettings::Of(*world_).probes);
    // Stops the test if there is no message, since the first one is read below.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    for (const char* m : c.mentions)
      EXPECT_NE(log.Messages(LogLevel::Error)[0].find(m), std::string::npos) << m;
  }
}

// A material named by path is read once, but every renderer changes only its own copy.
TEST_F(RenderAssets, RenderersOwnTheirMaterials) {
  std::string err;
  ASSERT_TRUE(Load(R"({"objects": [
      {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["assets/materials/Wood.json"]}}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["assets/materials/Wood.json"]}}]}]})",
                   &err))
      << err;
  // Both objects name the same material file; the checks below change A's material and look at
  // B's.
  auto* a = world_->Find("A")->GetComponent<MeshRenderer>();
  auto* b = world_->Find("B")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(a->material() && b->material());
  EXPECT_EQ(a->material()->color, (Color{0.5f, 0.4f, 0.3f, 1}));
  // Compares pointers: both copies of the material refer to one texture object.
  EXPECT_EQ(a->material()->mainTexture, b->material()->mainTexture);  // textures are shared
  // Puts another texture in A's slot and leaves the shared texture itself alone, so B still has
  // the planks.
  a->material()->mainTexture = Texture::Solid(Color::Red());
  a->material()->SetFloat("_Glow", 2);
  EXPECT_EQ(b->material()->mainTexture->name(), "gen:planks");
  EXPECT_FALSE(b->material()->HasFloat("_Glow"));
  EXPECT_EQ(a->mesh, b->mesh);  // primitives are shared per world
}

TEST_F(RenderAssets, MainCameraPrefersTheTaggedEnabledOne) {
  std::string err;
  ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Side", "components": [{"type": "Camera"}]},
      {"name": "Eyes", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"fieldOfView": 70}}]}]})",
                   &err))
      << err;
  Camera* eyes = world_->Find("Eyes")->GetComponent<Camera>();
  Camera* side = world_->Find("Side")->GetComponent<Camera>();
  // Side comes first in the scene, so Eyes can win only through its tag.
  EXPECT_EQ(Camera::Main(*world_), eyes);
  EXPECT_FLOAT_EQ(Camera::Main(*world_)->fieldOfView, 70);
  // Turns off the camera component while its object stays active; the untagged camera then takes
  // over.
  eyes->SetEnabled(false);
  EXPECT_EQ(Camera::Main(*world_), side);
  // Deactivates the whole object this time, which rules its camera out as well. With no usable
  // camera left the result is null.
  side->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(*world_), nullptr);
}

// Headless worlds never touch GL: no context can be attached and frames still run.
TEST_F(RenderAssets, HeadlessWorldDrawsNothing) {
  std::string err;
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Eyes", "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"mesh": "box"}}]}]})",
                   &err))
      << err;
  // The renderer exists in a headless world too, so code that asks for it finds it; it just has no
  // context to draw with.
  Renderer* r = world_->GetSystem<Renderer>();
  ASSERT_TRUE(r);
  EXPECT_NE(r->AttachContext().error(), "");
  EXPECT_FALSE(r->HasContext());
  // The scene has a camera and a box in it, so the zero draw calls below come from the missing
  // context and not from an empty scene.
  world_->Step(1 / 60.0f);
  int w = -1, h = -1;
  // Without a context there is no picture to read, and the result is empty.
  EXPECT_TRUE(r->ReadPixels(&w, &h).empty());
  EXPECT_EQ(r->stats().drawCalls, 0);
  EXPECT_FALSE(r->SaveScreenshot(testing::TempDir() + "/never.png"));
}

TEST(Quality, LevelsAreClampedAndOrdered) {
  World world;
  // Pairs of the level asked for and the level expected. Levels run from 0 to 3, so -4 becomes 0
  // and 9 becomes 3.
  for (auto [set, expect] : std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, 3}, {-4, 0}, {9, 3}}) {
    QualitySettings::SetQualityLevel(world, set);
    EXPECT_EQ(QualitySettings::GetQualityLevel(world), expect) << set;
  }
  // Starts at 1 because each level is compared with the one below it. Equal values pass; a higher
  // level just may not offer less.
  for (int i = 1; i < QualitySettings::kLevelCount; ++i) {
    EXPECT_GE(QualitySettings::Level(i).renderScale, QualitySettings::Level(i - 1).renderScale);
    EXPECT_GE(QualitySettings::Level(i).maxLights, QualitySettings::Level(i - 1).maxLights);
  }
  // Post-processing starts at level 1; the lowest level does without it.
  EXPECT_FALSE(QualitySettings::Level(0).postProcessing);
  EXPECT_TRUE(QualitySettings::Level(1).postProcessing);
}

}  // namespace
}  // namespace ash
