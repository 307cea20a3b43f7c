/*
 * Runs a flickering lamp frame by frame and watches its light and the bulb tied to it, first with
 * no lightmaps, then with black ones, then with a lit one added. The phases share one world and
 * build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/LightFlicker.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/Frames.h"

namespace ash {
namespace {

// A failing lamp dips and goes out now and then, never above its own intensity, its
// bulb glowing along; when the baked light goes out (black lightmaps), so does it.
TEST(LightFlicker, DipsDropsOutAndGoesOutWithTheBakedLight) {
  World world;
  GameObject* lamp = world.CreateObject("Lamp");
  Light* light = lamp->AddComponent<Light>();
  light->intensity = 2;
  auto* bulb = world.CreateObject("Bulb")->AddComponent<MeshRenderer>();
  bulb->materials = {std::make_shared<Material>()};
  bulb->materials[0]->emission = {1, 0.5f, 0.25f, 1};
  auto* flicker = lamp->AddComponent<LightFlicker>();
  flicker->bulb = bulb;
  flicker->depth = 0.5f;
  flicker->dropout = 0.2f;
  float lo = 1e9f, hi = 0;
  int out = 0;
  for (int i = 0; i < 600; ++i) {
    test::Frames(world, 1);
    lo = std::min(lo, light->intensity), hi = std::max(hi, light->intensity);
    out += light->intensity == 0;
    // The emission began at 1 in red and the intensity at 2, so both keep the same fraction: an
    // intensity of 1 means a red of 0.5.
    EXPECT_FLOAT_EQ(bulb->materials[0]->emission.r, light->intensity / 2);
  }
  EXPECT_LE(hi, 2.0f);
  EXPECT_GT(hi - lo, 0.5f) << "it flickers";
  EXPECT_GT(out, 0) << "and drops out";
  EXPECT_LT(out, 300);

  LightmapSettings::Of(world).lightmaps.assign(4, LightmapData{Texture::Solid(Color::Black())});
  test::Frames(world, 30);
  EXPECT_EQ(light->intensity, 0);
  EXPECT_EQ(bulb->materials[0]->emission.r, 0);
  // The four black entries stay; one lit entry among them is enough to bring the lamp back.
  LightmapSettings::Of(world).lightmaps.push_back(LightmapData{Texture::Solid(Color::White())});
  // Cleared because it still holds the peak of the first phase, which would pass the check below
  // by itself.
  hi = 0;
  for (int i = 0; i < 60; ++i, test::Frames(world, 1)) hi = std::max(hi, light->intensity);
  EXPECT_GT(hi, 0) << "back with a lit lightmap";
}

}  // namespace
}  // namespace ash
