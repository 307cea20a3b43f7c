#include "engine/render/LightBlock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Light.h"

namespace ash {

// The lit shader numbers the kinds the same way (LIGHT_POINT, LIGHT_SPOT, LIGHT_DIRECTIONAL).
static_assert(int(LightType::Point) == 0 && int(LightType::Spot) == 1 && int(LightType::Directional) == 2);

void LightBlock::Pack(const std::vector<Light*>& sorted, int max) {
  count = std::min({int(sorted.size()), max, shaders::kMaxLights});
  for (int i = 0; i < count; ++i) {
    const Light& l = *sorted[i];
    Vec3 p = l.transform().position(), f = l.transform().forward();
    float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
    GpuLight& g = lights[i];
    g = {};
    g.position[0] = p.x, g.position[1] = p.y, g.position[2] = p.z;
    g.kind = int32_t(l.type);
    g.forward[0] = f.x, g.forward[1] = f.y, g.forward[2] = f.z;
    g.cosOuter = std::cos(half);
    g.radiance[0] = l.color.r * l.intensity, g.radiance[1] = l.color.g * l.intensity;
    g.radiance[2] = l.color.b * l.intensity;
    g.range = std::max(l.range, 0.01f);
    g.cosInner = std::cos(half * 0.6f);
    baked[i] = l.baked;
  }
}

// The shader loops over every light it is given, and one out of reach adds exactly
// zero: leaving it out only saves work.
int LightBlock::Reaching(Vec3 c, float radius, int32_t out[shaders::kMaxLights], bool lightmapped) const {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const GpuLight& l = lights[i];
    if (lightmapped && baked[i]) continue;
    if (l.kind != int32_t(LightType::Directional) && std::isfinite(radius)) {
      Vec3 to = Vec3{c.x - l.position[0], c.y - l.position[1], c.z - l.position[2]};
      float dist = to.Length();
      const float margin = 1e-3f * (1 + l.range + radius);
      if (dist - radius >= l.range + margin) continue;
      if (l.kind == int32_t(LightType::Spot) && dist > radius + margin) {
        // The cone, widened by the angle the sphere subtends.
        float cosToCentre = (to.x * l.forward[0] + to.y * l.forward[1] + to.z * l.forward[2]) / dist;
        float toCentre = std::acos(std::clamp(cosToCentre, -1.0f, 1.0f));
        float subtends = std::asin(std::min(radius / dist, 1.0f));
        // The cone with its spill: left out only where the shader adds exactly nothing.
        float outer = std::acos(std::clamp(l.cosOuter - shaders::kSpotSpillCos, -1.0f, 1.0f));
        if (toCentre - subtends > outer + 0.01f) continue;
      }
    }
    out[n++] = i;
  }
  return n;
}

}  // namespace ash
