#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/LightProbes.h"
#include "engine/render/Mesh.h"
#include "engine/render/Vec4.h"

namespace lightbake {

// Position, rotation and scale folded into one affine map.
struct Affine {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  ash::Vec3 Point(ash::Vec3 p) const;
  ash::Vec3 Vector(ash::Vec3 v) const;
  ash::Vec3 Normal(ash::Vec3 n) const;  // by the inverse transpose, normalised
  Affine operator*(const Affine& o) const;
  static Affine Trs(ash::Vec3 position, ash::Vec3 eulerDeg, ash::Vec3 scale);
};

// A static renderer: it never moves, so its light can be baked.
struct BakeInstance {
  std::string path;  // scene object path, "/House/Corridor/Floor"
  ash::MeshPtr mesh;
  Affine toWorld;
  ash::Vec3 albedo{0.5f, 0.5f, 0.5f};
  // The light whose glowing bulb this is (an index into BakeInput::lights), or -1. The
  // light shines out of it: it neither shadows nor lights itself. An unlit shade of the
  // same lamp is no emitter and shadows as any solid.
  int emitterOf = -1;
};

struct BakeLight {
  ash::Vec3 position;
  ash::Vec3 color;  // rgb * intensity
  float range = 10;
};

struct BakeInput {
  std::vector<BakeInstance> instances;
  std::vector<BakeLight> lights;
  ash::Vec3 sky{0, 0, 0};  // light of rays that leave the scene
  ash::ProbeGrid probes;   // where light probes are baked; no counts: none
};

// A grid of the given spacing over the box, its points half a step off the multiples of
// the spacing: floors and walls at round heights and lines then fall between probes.
ash::ProbeGrid ProbeGridOver(ash::Vec3 lo, ash::Vec3 hi, float spacing);

struct BakeSettings {
  int atlasSize = 1024;
  int maxAtlases = 4;
  float texelsPerMeter = 8;  // lowered until every chart fits
  int padding = 2;
  float lightRadius = 0.08f;  // bulbs are spheres, so shadows have penumbrae
  int shadowSamples = 12;
  int bounceSamples = 32;
  int aoSamples = 16;
  float aoDistance = 0.5f;
  int probeSamples = 256;  // rays over the sphere per probe, for the bounce and the inside test
  int threads = 0;         // 0: every core
  uint32_t seed = 1;
};

// One renderer's rectangle in an atlas, texels [x, x + w) x [y, y + h) with y up.
struct Chart {
  int atlas = -1;
  int x = 0, y = 0, w = 0, h = 0;
  ash::Vec4 scaleOffset{1, 1, 0, 0};
};

// A texel that a chart's triangle covers, where it sits in the world.
struct BakedTexel {
  int instance = 0, atlas = 0, x = 0, y = 0;
  ash::Vec3 pos, normal;
};

struct BakeResult {
  int atlasSize = 0;
  float texelsPerMeter = 0;
  std::vector<Chart> charts;                   // one per input instance
  std::vector<std::vector<float>> irradiance;  // per atlas, rgb per texel, row 0 at v = 0
  std::vector<std::vector<uint8_t>> coverage;  // per atlas: 1 where a chart's triangle covers the texel
  std::vector<BakedTexel> texels;
  ash::LightProbes probes;  // the same light at the input's probe points
  ash::Vec3 At(const BakedTexel& t) const;
  // The atlas as PNG rows (top row first, as the texture loader expects).
  std::vector<uint8_t> Rgb8(int atlas) const;
};

// The static renderers and point lights of a scene file. Returns an error naming the
// object and field, or "".
std::string ReadScene(const nlohmann::json& scene, BakeInput& out);

// Charts, direct light with soft shadows, one bounce, occlusion and dilation; light
// probes from the same lamps and bounce. The result depends on the input and settings
// only, never on the number of threads.
BakeResult Bake(const BakeInput& input, const BakeSettings& settings);

}  // namespace lightbake
