#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tools/lightbake/LightBaker.h"

namespace lightbake {
namespace {

using ash::Vec3;

nlohmann::json Box(const std::string& name, Vec3 pos, Vec3 size,
                   nlohmann::json extra = nlohmann::json::array()) {
  nlohmann::json comps = {
      {{"type", "MeshRenderer"},
       {"fields",
        {{"mesh", "box"}, {"materials", {{{"shader", "standard"}, {"color", {0.8, 0.8, 0.8, 1}}}}}}}}};
  for (auto& c : extra) comps.push_back(c);
  return {{"name", name},
          {"position", {pos.x, pos.y, pos.z}},
          {"scale", {size.x, size.y, size.z}},
          {"components", comps}};
}

// A floor under a lamp with a box beside the lamp, and a closed box of six walls
// with a slab inside it.
nlohmann::json TwoBoxes() {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back(Box("Floor", {0, -0.05f, 0}, {12, 0.1f, 12}));
  objects.push_back({{"name", "Lamp"},
                     {"position", {0, 2, 0}},
                     {"components",
                      {{{"type", "Light"},
                        {"fields",
                         {{"type", "point"},
                          {"color", {1, 1, 1, 1}},
                          {"intensity", 2},
                          {"range", 10},
                          {"baked", true}}}}}}});
  objects.push_back(Box("Blocker", {1.5f, 0.5f, 0}, {1, 1, 1}));
  nlohmann::json closed = {
      {"name", "Closed"}, {"position", {-3, 0.6f, -3}}, {"children", nlohmann::json::array()}};
  const float h = 0.6f, t = 0.05f;
  closed["children"].push_back(Box("Bottom", {0, -h, 0}, {2 * h + t, t, 2 * h + t}));
  closed["children"].push_back(Box("Top", {0, h, 0}, {2 * h + t, t, 2 * h + t}));
  closed["children"].push_back(Box("West", {-h, 0, 0}, {t, 2 * h + t, 2 * h + t}));
  closed["children"].push_back(Box("East", {h, 0, 0}, {t, 2 * h + t, 2 * h + t}));
  closed["children"].push_back(Box("South", {0, 0, -h}, {2 * h + t, 2 * h + t, t}));
  closed["children"].push_back(Box("North", {0, 0, h}, {2 * h + t, 2 * h + t, t}));
  closed["children"].push_back(Box("Slab", {0, -0.3f, 0}, {0.5f, 0.1f, 0.5f}));
  objects.push_back(closed);
  return {{"objects", objects}};
}

BakeInput Read(const nlohmann::json& scene) {
  BakeInput in;
  EXPECT_EQ(ReadScene(scene, in), "");
  in.sky = {0.2f, 0.2f, 0.25f};
  return in;
}

BakeSettings Small(int threads) {
  BakeSettings s;
  s.atlasSize = 256;
  s.texelsPerMeter = 8;
  s.threads = threads;
  return s;
}

int IndexOf(const BakeInput& in, const std::string& path) {
  for (size_t i = 0; i < in.instances.size(); ++i)
    if (in.instances[i].path == path) return int(i);
  ADD_FAILURE() << "no instance " << path;
  return -1;
}

// Mean red light of an instance's texels facing `normal` that pass `where`.
float Mean(const BakeResult& r, int instance, Vec3 normal, const std::function<bool(Vec3)>& where) {
  double sum = 0;
  int n = 0;
  for (const BakedTexel& t : r.texels)
    if (t.instance == instance && Dot(t.normal, normal) > 0.9f && where(t.pos)) {
      sum += r.At(t).x;
      ++n;
    }
  EXPECT_GT(n, 4);
  return n ? float(sum / n) : 0.0f;
}

TEST(LightBakerTest, BoxCastsShadowAndClosedBoxIsBlackInside) {
  BakeInput in = Read(TwoBoxes());
  BakeResult r = Bake(in, Small(4));
  BakeInput lampOnly = in;
  lampOnly.sky = {0, 0, 0};
  BakeResult dark = Bake(lampOnly, Small(4));
  int floor = IndexOf(in, "/Floor");
  Vec3 up{0, 1, 0};
  // The blocker spans x 1..2 under a lamp at height 2: the floor at x 2..4 is behind it.
  // Beside: the same distance from the lamp, turned 90 degrees away from the box.
  float behind =
      Mean(dark, floor, up, [](Vec3 p) { return std::abs(p.x - 3) < 0.3f && std::abs(p.z) < 0.2f; });
  float beside =
      Mean(dark, floor, up, [](Vec3 p) { return std::abs(p.z - 3) < 0.3f && std::abs(p.x) < 0.2f; });
  EXPECT_GT(beside, 0.05f);
  // What reaches behind is the bounce off the lit floor and box.
  EXPECT_LT(behind, 0.2f * beside) << "behind " << behind << ", beside " << beside;

  // Inside the closed box: no lamp, no sky, nothing to bounce, though the sky lights the rest.
  float inside = Mean(r, IndexOf(in, "/Closed/Slab"), up, [](Vec3) { return true; });
  EXPECT_EQ(inside, 0.0f);
  // Its outside is lit, so the black is the box's doing.
  EXPECT_GT(Mean(r, IndexOf(in, "/Closed/Top"), up, [](Vec3 p) { return p.y > 1.2f; }), 0.01f);
}

// Probes every half metre over the fixture, on the grid points the cases name.
ash::ProbeGrid FixtureProbes() {
  ash::ProbeGrid g;
  g.origin = {-4, 0.25f, -4};
  g.spacing = 0.5f;
  g.counts[0] = 17, g.counts[1] = 5, g.counts[2] = 17;
  return g;
}

const ash::LightProbes::Probe& ProbeAt(const BakeResult& r, Vec3 p) {
  const ash::ProbeGrid& g = r.probes.grid();
  Vec3 c = (p - g.origin) / g.spacing;
  return r.probes.probes()[g.Index(int(std::lround(c.x)), int(std::lround(c.y)), int(std::lround(c.z)))];
}

// The probes take the lightmaps' lamps, shadows and bounce: one in the box's shadow gets
// a fraction of the light of one beside it, one inside the closed box gets none, one just
// over the floor gets on its upward face about the floor's own light, and one inside a
// solid is marked so.
TEST(LightBakerTest, ProbesSeeTheLampsShadowsAndBounceOfTheLightmaps) {
  BakeInput in = Read(TwoBoxes());
  in.sky = {0, 0, 0};
  in.probes = FixtureProbes();
  BakeResult r = Bake(in, Small(4));
  ASSERT_EQ(r.probes.probes().size(), in.probes.Size());
  const int up = 2;  // the +y face
  // The lamp at height 2 over the origin; the blocker spans x 1..2, y 0..1.
  const auto& behind = ProbeAt(r, {3, 0.25f, 0});
  const auto& beside = ProbeAt(r, {0, 0.25f, 3});
  EXPECT_GT(beside.face[up].x, 0.05f);
  EXPECT_LT(behind.face[up].x, 0.2f * beside.face[up].x)
      << "behind " << behind.face[up].x << ", beside " << beside.face[up].x;
  // Toward the lamp, beside it, more than away from it: the cube keeps direction.
  EXPECT_GT(beside.face[5].x, 4 * beside.face[4].x) << "-z faces the lamp, +z the open floor";

  const auto& closed = ProbeAt(r, {-3, 0.75f, -3});
  EXPECT_TRUE(closed.valid);
  for (int f = 0; f < ash::LightProbes::kFaces; ++f) EXPECT_EQ(closed.face[f], (Vec3{0, 0, 0})) << f;

  int floor = IndexOf(in, "/Floor");
  float floorLight =
      Mean(r, floor, {0, 1, 0}, [](Vec3 p) { return std::abs(p.z - 3) < 0.3f && std::abs(p.x) < 0.3f; });
  EXPECT_NEAR(beside.face[up].x, floorLight, 0.25f * floorLight) << "the floor below it";

  EXPECT_FALSE(ProbeAt(r, {1.5f, 0.25f, 0}).valid) << "inside the blocker";
  EXPECT_TRUE(beside.valid);
}

// The fixture's lamp with a part of its own: its bulb (a glowing sphere larger than the
// light's own sphere), or an unlit shade under it.
nlohmann::json LampWith(const char* child, bool glowing) {
  nlohmann::json scene = TwoBoxes();
  nlohmann::json part = glowing ? Box(child, {0, 0, 0}, {0.18f, 0.18f, 0.18f})
                                : Box(child, {0, -0.15f, 0}, {0.5f, 0.02f, 0.5f});
  if (glowing) {
    part["components"][0]["fields"]["mesh"] = "sphere";
    part["components"][0]["fields"]["materials"][0]["emission"] = {1, 0.8, 0.6, 1};
  }
  scene["objects"][1]["children"] = nlohmann::json::array({part});
  return scene;
}

// A lamp's glowing bulb lets its own light out, to the floor and the probes alike, while the
// box beside it still shadows; an unlit shade in its place is a solid like any other.
TEST(LightBakerTest, ALampsOwnBulbCastsNoShadowOfItsLight) {
  BakeInput bare = Read(TwoBoxes());
  bare.sky = {0, 0, 0};
  bare.probes = FixtureProbes();
  BakeResult ref = Bake(bare, Small(4));
  int floor = IndexOf(bare, "/Floor");
  auto under = [](Vec3 p) { return std::abs(p.x) < 0.6f && std::abs(p.z) < 0.6f; };
  auto behind = [](Vec3 p) { return std::abs(p.x - 3) < 0.3f && std::abs(p.z) < 0.2f; };
  const float refUnder = Mean(ref, floor, {0, 1, 0}, under);
  const float refProbe = ProbeAt(ref, {0, 0.25f, 0}).face[2].x;
  ASSERT_GT(refUnder, 0.1f);
  struct Case {
    const char* child;
    bool glowing;
    float lo, hi;  // of the floor's and the probe's light under the lamp, as a share of the bare lamp's
  } cases[] = {{"Bulb", true, 0.97f, 1.03f}, {"Shade", false, 0.0f, 0.1f}};
  for (const Case& c : cases) {
    BakeInput in = Read(LampWith(c.child, c.glowing));
    in.sky = {0, 0, 0};
    in.probes = FixtureProbes();
    BakeResult r = Bake(in, Small(4));
    const std::string path = std::string("/Lamp/") + c.child;
    EXPECT_EQ(in.instances[size_t(IndexOf(in, path))].emitterOf, c.glowing ? 0 : -1) << c.child;
    float floorShare = Mean(r, floor, {0, 1, 0}, under) / refUnder;
    float probeShare = ProbeAt(r, {0, 0.25f, 0}).face[2].x / refProbe;
    EXPECT_TRUE(floorShare >= c.lo && floorShare <= c.hi) << c.child << ": floor " << floorShare;
    EXPECT_TRUE(probeShare >= c.lo && probeShare <= c.hi) << c.child << ": probe " << probeShare;
    if (!c.glowing) continue;
    EXPECT_LT(Mean(r, floor, {0, 1, 0}, behind), 0.2f * refUnder) << "the blocker still shadows";
    // Its top sees no lit floor to bounce light to it: only its own lamp could light it.
    int top = 0;
    for (const BakedTexel& t : r.texels)
      if (in.instances[size_t(t.instance)].path == path && t.normal.y > 0.3f) {
        EXPECT_LT(r.At(t).x, 0.05f * refUnder) << "lit by its own lamp";
        ++top;
      }
    EXPECT_GT(top, 0);
  }
}

TEST(LightBakerTest, ChartsKeepApartAndHoldTheirOwnTexels) {
  BakeInput in = Read(TwoBoxes());
  BakeSettings s = Small(2);
  s.atlasSize = 128;  // forces several atlases
  BakeResult r = Bake(in, s);
  ASSERT_GT(r.irradiance.size(), 1u);
  ASSERT_LE(r.irradiance.size(), 4u);
  for (size_t i = 0; i < r.charts.size(); ++i) {
    const Chart& a = r.charts[i];
    EXPECT_GE(a.x, s.padding);
    EXPECT_GE(a.y, s.padding);
    EXPECT_LE(a.x + a.w + s.padding, r.atlasSize);
    EXPECT_LE(a.y + a.h + s.padding, r.atlasSize);
    EXPECT_FLOAT_EQ(a.scaleOffset.z * r.atlasSize, float(a.x));
    for (size_t j = i + 1; j < r.charts.size(); ++j) {
      const Chart& b = r.charts[j];
      if (a.atlas != b.atlas) continue;
      bool apart = a.x + a.w + 2 * s.padding <= b.x || b.x + b.w + 2 * s.padding <= a.x ||
                   a.y + a.h + 2 * s.padding <= b.y || b.y + b.h + 2 * s.padding <= a.y;
      EXPECT_TRUE(apart) << in.instances[i].path << " and " << in.instances[j].path;
    }
  }
  for (const BakedTexel& t : r.texels) {
    const Chart& c = r.charts[size_t(t.instance)];
    ASSERT_EQ(t.atlas, c.atlas);
    ASSERT_TRUE(t.x >= c.x && t.x < c.x + c.w && t.y >= c.y && t.y < c.y + c.h)
        << in.instances[size_t(t.instance)].path;
  }
}

TEST(LightBakerTest, SameBytesWhateverTheThreads) {
  BakeInput in = Read(TwoBoxes());
  in.probes = FixtureProbes();
  BakeResult one = Bake(in, Small(1));
  BakeResult eight = Bake(in, Small(8));
  ASSERT_EQ(one.irradiance.size(), eight.irradiance.size());
  for (size_t a = 0; a < one.irradiance.size(); ++a) {
    EXPECT_EQ(one.irradiance[a], eight.irradiance[a]);
    EXPECT_EQ(one.Rgb8(int(a)), eight.Rgb8(int(a)));
  }
  int w1, h1, w8, h8;
  EXPECT_EQ(one.probes.ToImage(w1, h1), eight.probes.ToImage(w8, h8));
  for (size_t i = 0; i < one.probes.probes().size(); ++i)
    for (int f = 0; f < ash::LightProbes::kFaces; ++f)
      ASSERT_EQ(one.probes.probes()[i].face[f], eight.probes.probes()[i].face[f]) << i;
}

TEST(LightBakerTest, DilationFillsTheBorderAroundACoveredTexel) {
  BakeInput in = Read(TwoBoxes());
  BakeResult r = Bake(in, Small(2));
  // A lit texel at a chart's left edge has a lit neighbour outside the chart.
  int checked = 0;
  for (const BakedTexel& t : r.texels) {
    const Chart& c = r.charts[size_t(t.instance)];
    if (t.x != c.x || r.At(t).x < 0.05f) continue;
    const float* out = &r.irradiance[size_t(t.atlas)][(size_t(t.y) * r.atlasSize + t.x - 1) * 3];
    EXPECT_GT(out[0], 0.0f);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// Only what never moves is baked: objects with behaviours of their own, inactive ones,
// unlit materials, disabled lights and lights not marked baked are left to the real-time path.
TEST(LightBakerTest, ReadsOnlyStaticRenderersAndLights) {
  nlohmann::json door = Box("Door", {0, 0, 0}, {1, 2, 0.1f}, {{{"type", "Door"}}});
  // An explicit array: clang reads a braced single element as a copy of it.
  door["children"] = nlohmann::json::array({Box("Handle", {0.4f, 0, 0}, {0.1f, 0.1f, 0.1f})});
  nlohmann::json hidden = Box("Hidden", {0, 0, 0}, {1, 1, 1});
  hidden["active"] = false;
  nlohmann::json bulb = Box("Bulb", {0, 2, 0}, {0.2f, 0.2f, 0.2f});
  bulb["components"][0]["fields"]["materials"][0]["shader"] = "unlit";
  nlohmann::json off = {
      {"name", "Off"},
      {"components", {{{"type", "Light"}, {"enabled", false}, {"fields", {{"baked", true}}}}}}};
  nlohmann::json live = {{"name", "Live"}, {"components", {{{"type", "Light"}, {"fields", {{"range", 4}}}}}}};
  nlohmann::json on = {
      {"name", "On"},
      {"position", {1, 2, 3}},
      {"components", {{{"type", "Light"}, {"fields", {{"intensity", 0.5}, {"range", 4}, {"baked", true}}}}}}};
  nlohmann::json wall = Box("Wall", {0, 1, 5}, {4, 2, 0.2f}, {{{"type", "BoxCollider"}}});
  BakeInput in;
  ASSERT_EQ(ReadScene({{"objects", {door, hidden, bulb, off, live, on, wall}}}, in), "");
  ASSERT_EQ(in.instances.size(), 1u);
  EXPECT_EQ(in.instances[0].path, "/Wall");
  ASSERT_EQ(in.lights.size(), 1u);
  EXPECT_FLOAT_EQ(in.lights[0].position.z, 3);
  EXPECT_FLOAT_EQ(in.lights[0].color.x, 0.5f);
  EXPECT_FLOAT_EQ(in.lights[0].range, 4);

  nlohmann::json bad = Box("Broken", {0, 0, 0}, {1, 1, 1});
  bad["components"][0]["fields"]["mesh"] = "assets/meshes/none.json";
  BakeInput none;
  EXPECT_NE(ReadScene({{"objects", {bad}}}, none).find("/Broken: MeshRenderer.mesh"), std::string::npos);
}

}  // namespace
}  // namespace lightbake
