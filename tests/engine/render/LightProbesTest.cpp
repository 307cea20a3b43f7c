#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/LightProbes.h"

namespace ash {
namespace {

// Two probes along x, one metre apart, each the same light on every face but for +y.
LightProbes Pair(float left, float right, bool rightValid = true) {
  ProbeGrid g;
  g.origin = {0, 0, 0};
  g.spacing = 1;
  g.counts[0] = 2, g.counts[1] = 1, g.counts[2] = 1;
  std::vector<LightProbes::Probe> p(2);
  for (int f = 0; f < LightProbes::kFaces; ++f) {
    p[0].face[f] = Vec3{left, left, left} * (f == 2 ? 2.0f : 1.0f);
    p[1].face[f] = Vec3{right, right, right} * (f == 2 ? 2.0f : 1.0f);
  }
  p[1].valid = rightValid;
  return LightProbes(g, p);
}

TEST(LightProbes, AFaceBlendsTheProbesAboutThePointAndHoldsBeyondTheGrid) {
  struct Case {
    const char* what;
    Vec3 at;
    bool rightValid;
    float expected;  // on faces other than +y
  };
  const Case cases[] = {
      {"at the left probe", {0, 0, 0}, true, 0.1f},
      {"a quarter of the way", {0.25f, 0, 0}, true, 0.1f * 0.75f + 0.5f * 0.25f},
      {"half way", {0.5f, 0, 0}, true, 0.3f},
      {"at the right probe", {1, 0, 0}, true, 0.5f},
      {"beyond the right end", {7, 0, 0}, true, 0.5f},
      {"before the left end, off the grid's plane", {-3, 2, -1}, true, 0.1f},
      // An invalid probe (inside a wall) gives way to any valid one in the cell...
      {"half way to an invalid probe", {0.5f, 0, 0}, false, 0.1f},
      // ...and stands alone where it is all there is.
      {"beyond an invalid end", {1.5f, 0, 0}, false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LightProbes probes = Pair(0.1f, 0.5f, c.rightValid);
    for (int f = 0; f < LightProbes::kFaces; ++f)
      EXPECT_NEAR(probes.At(c.at, f).x, c.expected * (f == 2 ? 2.0f : 1.0f), 1e-3f) << "face " << f;
  }
}

// Half way between a lit and a dark probe, as a door leaf stands between two rooms: the
// face toward each takes that one's light, the faces along the doorway the blend.
TEST(LightProbes, EachFaceOfTheCubeTakesTheLightOnItsOwnSide) {
  LightProbes probes = Pair(0.1f, 0.5f);
  Vec3 cube[LightProbes::kFaces];
  probes.Sample({0.5f, 0, 0}, cube);
  EXPECT_NEAR(cube[0].x, 0.5f, 1e-3f) << "+x, toward the right probe";
  EXPECT_NEAR(cube[1].x, 0.1f, 1e-3f) << "-x, toward the left one";
  EXPECT_NEAR(cube[2].x, 0.6f, 1e-3f) << "+y";
  EXPECT_NEAR(cube[4].x, 0.3f, 1e-3f) << "+z";
}

TEST(LightProbes, ImageKeepsEachProbeFaceAndValidityAndNamesTheFieldThatDisagrees) {
  ProbeGrid g;
  g.origin = {-1, 0.25f, 2};
  g.spacing = 0.5f;
  g.counts[0] = 3, g.counts[1] = 2, g.counts[2] = 4;
  std::vector<LightProbes::Probe> probes(g.Size());
  for (size_t i = 0; i < probes.size(); ++i) {
    for (int f = 0; f < LightProbes::kFaces; ++f)
      probes[i].face[f] = {float(i) / probes.size(), float(f) / 6, 0.5f};
    probes[i].valid = i % 3 != 0;
  }
  LightProbes baked(g, probes);
  int w, h;
  std::vector<uint8_t> image = baked.ToImage(w, h);
  EXPECT_EQ(w, 18);
  EXPECT_EQ(h, 8);
  Result<LightProbes> read = LightProbes::FromImage(g, w, h, image);
  ASSERT_TRUE(read) << read.error();
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(read->probes()[i].valid, probes[i].valid);
    for (int f = 0; f < LightProbes::kFaces; ++f) {
      // Eight bits with a gamma of 2: within a level of the square root.
      Vec3 a = read->probes()[i].face[f], b = probes[i].face[f];
      EXPECT_NEAR(std::sqrt(a.x), std::sqrt(b.x), 1 / 255.0f);
      EXPECT_NEAR(std::sqrt(a.y), std::sqrt(b.y), 1 / 255.0f);
    }
  }

  struct Fault {
    ProbeGrid grid;
    int w, h;
    const char* field;
  };
  ProbeGrid wide = g, none = g, flat = g, far = g;
  wide.counts[0] = 4;
  none.counts[1] = 0;
  flat.spacing = 0;
  far.origin.x = std::numeric_limits<float>::infinity();
  const Fault faults[] = {
      {wide, w, h, "counts"}, {none, w, h, "counts"},  {flat, w, h, "spacing"},
      {far, w, h, "origin"},  {g, w, h + 1, "counts"}, {g, w - 6, h, "counts"},
  };
  for (const Fault& f : faults) {
    Result<LightProbes> bad = LightProbes::FromImage(f.grid, f.w, f.h, image);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().rfind(f.field, 0), 0u) << bad.error();
  }
}

}  // namespace
}  // namespace ash
