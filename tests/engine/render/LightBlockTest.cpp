/*
 * Checks which lights a block hands to an object and how a block is filled from the scene's
 * lights. The first two tests build GPU lights by hand, put them straight into a block and ask it
 * which of them reach a bounding sphere, so they need no world. The last test goes the other way:
 * it makes real light components in a world and packs them. A block built by hand needs its count
 * set as well as its lights, and the output array handed to it has room for the full limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/LightBlock.h"

namespace ash {
namespace {

GpuLight Point(Vec3 p, float range) {
  // Zeroed first, so the fields no test sets, such as the radiance and the cone cosines, are 0 and
  // not stack garbage.
  GpuLight l{};
  l.position[0] = p.x, l.position[1] = p.y, l.position[2] = p.z;
  l.kind = int32_t(LightType::Point);
  l.range = range;
  return l;
}

// A spot at the origin shining along +z with the given full cone angle.
GpuLight Spot(float range, float coneDegrees) {
  // Starts as a point light so that range and position are filled the same way, then the kind is
  // overwritten.
  GpuLight l = Point({0, 0, 0}, range);
  l.kind = int32_t(LightType::Spot);
  l.forward[2] = 1;
  // The block holds the cosine of the half angle: a full cone of 30 degrees gives cos(15 degrees),
  // about 0.966.
  l.cosOuter = std::cos(coneDegrees * 0.5f * 3.14159265f / 180.0f);
  return l;
}

// An object is given a light only when the light's range, and a spot's cone, can
// touch its bounding sphere; the shader adds exactly zero for the others.
TEST(LightBlock, AnObjectGetsOnlyTheLightsThatCanReachIt) {
  // An infinite radius stands for an object without bounds, which no distance can rule out.
  const float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    GpuLight light;
    Vec3 centre;
    float radius;
    bool reaches;
  };
  GpuLight directional{};
  directional.kind = int32_t(LightType::Directional);
  directional.forward[1] = -1;
  // The pair at the edge of the range differs only in the gap left after the radius: 5.4 - 0.5 =
  // 4.9 is inside a range of 5, 5.6 - 0.5 = 5.1 is not. The large sphere has its centre about 27
  // degrees off the axis, outside the 15 degree half angle, and counts through its radius of 2.5.
  const Case cases[] = {
      {"point light, sphere inside its range", Point({0, 0, 0}, 5), {3, 0, 0}, 0.5f, true},
      {"point light, sphere overlapping the edge of its range",
       Point({0, 0, 0}, 5),
       {5.4f, 0, 0},
       0.5f,
       true},
      {"point light, sphere just beyond its range", Point({0, 0, 0}, 5), {5.6f, 0, 0}, 0.5f, false},
      {"point light far away, skinned mesh (no bounds)", Point({0, 0, 0}, 5), {100, 0, 0}, kInf, true},
      {"spot, sphere on its axis", Spot(10, 30), {0, 0, 6}, 0.5f, true},
      {"spot, sphere behind it", Spot(10, 30), {0, 0, -6}, 0.5f, false},
      {"spot, sphere off to the side beyond the cone and its spill", Spot(10, 30), {6, 0, 3}, 0.5f, false},
      // 25 degrees off the axis of a 30-degree cone: in the faint spill past its edge.
      {"spot, sphere in the spill just past the cone", Spot(10, 30), {2.536f, 0, 5.438f}, 0.2f, true},
      {"spot, large sphere reaching into the cone from the side", Spot(10, 30), {3, 0, 6}, 2.5f, true},
      {"spot, sphere around the light itself", Spot(10, 30), {0, 0, -0.2f}, 0.5f, true},
      {"directional, anywhere", directional, {1000, 0, 0}, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LightBlock block;
    block.lights[0] = c.light;
    block.count = 1;
    int32_t out[shaders::kMaxLights];
    // With one light in the block the result is 1 or 0, so the count alone tells whether it
    // reaches.
    EXPECT_EQ(block.Reaching(c.centre, c.radius, out), c.reaches ? 1 : 0);
  }
}

TEST(LightBlock, ReachingKeepsBlockOrderAndSkipsTheOthers) {
  LightBlock block;
  block.lights[0] = Point({0, 0, 0}, 2);
  block.lights[1] = Point({50, 0, 0}, 2);
  block.lights[2] = Point({1, 0, 0}, 2);
  block.count = 3;
  int32_t out[shaders::kMaxLights];
  // The sphere is 0.5 from lights 0 and 2 but 49.5 from light 1, whose range is 2. The assertion
  // stops the test on another count, as the entries of the array past the count are never filled
  // here.
  ASSERT_EQ(block.Reaching({0.5f, 0, 0}, 0.1f, out), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 2);
}

TEST(LightBlock, PackTakesTheFirstLightsUpToTheLimitWithTheirKindColourAndCone) {
  World world;
  std::vector<Light*> lights;
  // Two lights more than a block can hold, so that the limit has something to cut off.
  for (int i = 0; i < shaders::kMaxLights + 2; ++i) {
    GameObject* o = world.CreateObject("L" + std::to_string(i));
    o->transform().SetPosition({float(i), 2, 0});
    Light* l = o->AddComponent<Light>();
    l->type = i == 1 ? LightType::Spot : LightType::Point;
    l->color = {1, 0.5f, 0.25f, 1};
    l->intensity = 2;
    // Light 0 gets a range of zero to exercise the lower bound checked at the end.
    l->range = i == 0 ? 0 : 7;
    l->spotAngle = 60;
    lights.push_back(l);
  }
  LightBlock block;
  block.Pack(lights, 3);
  EXPECT_EQ(block.count, 3);
  // Neither the list nor the block is as long as 100, so here the block's own limit decides.
  // Packing again replaces the three lights of the call before.
  block.Pack(lights, 100);
  ASSERT_EQ(block.count, shaders::kMaxLights);
  const GpuLight& spot = block.lights[1];
  EXPECT_EQ(spot.kind, int32_t(LightType::Spot));
  EXPECT_FLOAT_EQ(spot.position[0], 1);
  EXPECT_FLOAT_EQ(spot.position[1], 2);
  // Radiance is colour times intensity: (1, 0.5, 0.25) * 2 = (2, 1, 0.5).
  EXPECT_FLOAT_EQ(spot.radiance[0], 2);
  EXPECT_FLOAT_EQ(spot.radiance[1], 1);
  EXPECT_FLOAT_EQ(spot.radiance[2], 0.5f);
  EXPECT_FLOAT_EQ(spot.range, 7);
  // A spot angle of 60 is the full cone, so the outer cosine is that of 30 degrees, about 0.866.
  // The inner cosine is larger because the inner cone is narrower.
  EXPECT_NEAR(spot.cosOuter, std::cos(30 * 3.14159265f / 180), 1e-6f);
  EXPECT_GT(spot.cosInner, spot.cosOuter);
  // The object was never turned, so its light points along +z.
  EXPECT_FLOAT_EQ(spot.forward[2], 1);
  EXPECT_GT(block.lights[0].range, 0) << "a zero range would divide by zero in the shader";
}

}  // namespace
}  // namespace ash
