// Light probe images: decoded, read against a grid of their own size and of a size near
// it, then sampled inside, outside and at no place at all.
#include <cmath>
#include <limits>

#include "engine/core/PngDecoder.h"
#include "engine/render/LightProbes.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ash::fuzz::Scratch();
  ash::PngDecoder::Image image;
  if (!ash::PngDecoder::Decode(data, size, image).empty()) return 0;
  // The first row's first byte picks how the rows split into levels.
  int levels = image.rgba.empty() ? 1 : 1 + image.rgba[0] % 4;
  for (int extra = 0; extra < 2; ++extra) {
    ash::ProbeGrid g;
    g.origin = {-1, 0.25f, -1};
    g.spacing = 0.5f;
    g.counts[0] = image.width / ash::LightProbes::kFaces + extra;
    g.counts[1] = levels;
    g.counts[2] = image.height / levels;
    ash::Result<ash::LightProbes> probes =
        ash::LightProbes::FromImage(g, image.width, image.height, image.rgba);
    if (!probes) continue;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (ash::Vec3 p :
         {ash::Vec3{0, 1, 0}, ash::Vec3{-50, 3, 1e9f}, ash::Vec3{nan, nan, nan}, ash::Vec3{inf, -inf, 0}}) {
      ash::Vec3 cube[ash::LightProbes::kFaces];
      probes->Sample(p, cube);
      for (const ash::Vec3& c : cube)
        if (!(c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1 && c.z >= 0 && c.z <= 1)) __builtin_trap();
    }
  }
  return 0;
}
