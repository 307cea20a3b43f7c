#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Shaders.h"

namespace ash {

class Light;

// One light as the lit shader's "Lights" uniform block holds it (std140 layout).
struct GpuLight {
  float position[3];
  int32_t kind;  // a LightType value
  float forward[3];
  float cosOuter;     // spot: cos of the outer half angle
  float radiance[3];  // colour times intensity
  float range;        // metres; point and spot lights fade to zero there
  float cosInner;     // spot: cos of the inner half angle
  float pad[3];
};
static_assert(sizeof(GpuLight) == 64, "std140 array stride of the shader's Light struct");

// The real-time lights of a frame, uploaded once; each object then names the few
// that can reach it.
struct LightBlock {
  GpuLight lights[shaders::kMaxLights];
  bool baked[shaders::kMaxLights] = {};  // already in the lightmaps (Light::baked)
  int count = 0;

  // The first max of lights (at most kMaxLights), in that order.
  void Pack(const std::vector<Light*>& sorted, int max);
  // Fills out with the indices of the lights whose range and cone can touch the
  // sphere (an infinite radius is reached by all), in block order; returns how many.
  // A lightmapped renderer has its baked lights in its map and is given none of them.
  int Reaching(Vec3 centre, float radius, int32_t out[shaders::kMaxLights], bool lightmapped = false) const;
};

}  // namespace ash
