/*
 * Converts a grid of ambient cubes to and from an RGBA8 image and interpolates light between its
 * points. FromImage checks grid and image against each other before it reads a pixel, and the
 * constructor asserts one probe per grid point, which the indexing in ToImage and At relies on.
 * Sample builds a whole cube by calling At once for each face.
 */
#include "engine/render/LightProbes.h"

#include <algorithm>
#include <cmath>

namespace ash {

LightProbes::LightProbes(ProbeGrid grid, std::vector<Probe> probes)
    : grid_(grid), probes_(std::move(probes)) {
  ASH_ASSERT(probes_.size() == grid_.Size(), "one probe per grid point");
}

Result<LightProbes> LightProbes::FromImage(const ProbeGrid& g, int width, int height,
                                           const std::vector<uint8_t>& rgba) {
  for (int i = 0; i < 3; ++i)
    if (g.counts[i] < 1) return Fail("counts: every count must be at least 1");
  // Negating the test also rejects NaN, which fails every comparison. At divides by this spacing.
  if (!(g.spacing > 0 && std::isfinite(g.spacing))) return Fail("spacing: expected a positive number");
  if (!std::isfinite(g.origin.x) || !std::isfinite(g.origin.y) || !std::isfinite(g.origin.z))
    return Fail("origin: expected finite numbers");
  // Compared as 64-bit products: counts from a file may be large enough to overflow an int.
  if (int64_t(g.counts[0]) * kFaces != width || int64_t(g.counts[1]) * g.counts[2] != height)
    return Fail("counts: " + std::to_string(g.counts[0]) + " x " + std::to_string(g.counts[1]) + " x " +
                std::to_string(g.counts[2]) + " probes need an image of " +
                std::to_string(int64_t(g.counts[0]) * kFaces) + " x " +
                std::to_string(int64_t(g.counts[1]) * g.counts[2]) + ", the texture is " +
                std::to_string(width) + " x " + std::to_string(height));
  // The match above has made width and height positive; this check keeps the pixel reads below
  // inside the buffer.
  if (rgba.size() != size_t(width) * height * 4) return Fail("texture: pixel data is short");
  std::vector<Probe> probes(g.Size());
  for (int y = 0; y < g.counts[1]; ++y)
    for (int z = 0; z < g.counts[2]; ++z)
      for (int x = 0; x < g.counts[0]; ++x) {
        Probe& p = probes[g.Index(x, y, z)];
        // With counts 4, 2, 3 the image is 24 wide, and probe (1, 1, 2) starts at row 5, column 6:
        // pixel 126, byte 504.
        const uint8_t* px = &rgba[(size_t(y * g.counts[2] + z) * width + size_t(x) * kFaces) * 4];
        for (int f = 0; f < kFaces; ++f, px += 4) {
          Vec3 v{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
          // Squaring undoes the gamma of 2, so byte 128 becomes about 0.25.
          p.face[f] = {v.x * v.x, v.y * v.y, v.z * v.z};
        }
        // The loop has left px one pixel past this probe, hence the negative index. The alphas of
        // the other five faces are ignored.
        p.valid = px[-1] >= 128;  // the last face's alpha
      }
  return LightProbes(g, std::move(probes));
}

std::vector<uint8_t> LightProbes::ToImage(int& width, int& height) const {
  width = grid_.counts[0] * kFaces;
  height = grid_.counts[1] * grid_.counts[2];
  std::vector<uint8_t> out(size_t(width) * height * 4);
  // Light above 1 is clipped, and 0.25 is stored as 128. A round trip through FromImage is exact
  // only to the rounding of a byte.
  auto encode = [](float v) { return uint8_t(std::lround(std::sqrt(std::clamp(v, 0.0f, 1.0f)) * 255.0f)); };
  for (int y = 0; y < grid_.counts[1]; ++y)
    for (int z = 0; z < grid_.counts[2]; ++z)
      for (int x = 0; x < grid_.counts[0]; ++x) {
        const Probe& p = probes_[grid_.Index(x, y, z)];
        uint8_t* px = &out[(size_t(y * grid_.counts[2] + z) * width + size_t(x) * kFaces) * 4];
        for (int f = 0; f < kFaces; ++f, px += 4) {
          px[0] = encode(p.face[f].x), px[1] = encode(p.face[f].y), px[2] = encode(p.face[f].z);
          px[3] = p.valid ? 255 : 0;
        }
      }
  return out;
}

void LightProbes::Sample(Vec3 p, Vec3 out[kFaces]) const {
  static const Vec3 kAxes[kFaces] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // The axes must stay in the face order of Probe. At a spacing of 0.5 the +x face is read 0.25 m
  // towards +x.
  for (int f = 0; f < kFaces; ++f) out[f] = At(p + kAxes[f] * (0.5f * grid_.spacing), f);
}

Vec3 LightProbes::At(Vec3 p, int face) const {
  if (probes_.empty()) return {0, 0, 0};
  const ProbeGrid& g = grid_;
  int lo[3];
  float t[3];
  const float rel[3] = {(p.x - g.origin.x) / g.spacing, (p.y - g.origin.y) / g.spacing,
                        (p.z - g.origin.z) / g.spacing};
  for (int i = 0; i < 3; ++i) {
    // A coordinate that isn't finite falls to the first probe of its axis, because converting NaN
    // to int is undefined.
    float c = std::isfinite(rel[i]) ? std::clamp(rel[i], 0.0f, float(g.counts[i] - 1)) : 0.0f;
    // Stops one short of the last probe so that the cell has a far side: with 4 probes and c = 3,
    // lo is 2 and t is 1. A single probe gives lo 0 and t 0.
    lo[i] = std::min(int(c), std::max(g.counts[i] - 2, 0));
    t[i] = std::clamp(c - float(lo[i]), 0.0f, 1.0f);
  }
  // A probe inside a wall keeps a trace of weight, so that a cell wholly inside one still
  // gives the light its probes borrowed rather than nothing.
  constexpr float kInvalidWeight = 1e-4f;
  Vec3 sum{0, 0, 0};
  float total = 0;
  for (int corner = 0; corner < 8; ++corner) {
    int idx[3];
    float w = 1;
    for (int i = 0; i < 3; ++i) {
      // Bits 0, 1 and 2 of corner pick the near or far side along x, y and z, so corner 5 is far
      // in x and z.
      int step = (corner >> i) & 1;
      idx[i] = std::min(lo[i] + step, g.counts[i] - 1);
      w *= step ? t[i] : 1 - t[i];
    }
    if (w <= 0) continue;
    const Probe& probe = probes_[g.Index(idx[0], idx[1], idx[2])];
    if (!probe.valid) w *= kInvalidWeight;
    sum += probe.face[face] * w;
    total += w;
  }
  // The weights no longer add up to 1 once invalid probes are scaled down; without the division,
  // light would darken beside walls.
  return total > 0 ? sum / total : sum;
}

}  // namespace ash
