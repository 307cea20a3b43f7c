#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vec3.h"

namespace ash {

// Points spaced evenly along the three axes: counts[i] of them along axis i from origin.
struct ProbeGrid {
  Vec3 origin;
  float spacing = 0.5f;  // metres
  int counts[3] = {0, 0, 0};
  size_t Size() const { return size_t(counts[0]) * counts[1] * counts[2]; }
  size_t Index(int x, int y, int z) const { return (size_t(y) * counts[2] + z) * counts[0] + x; }
  Vec3 At(int x, int y, int z) const { return origin + Vec3{float(x), float(y), float(z)} * spacing; }
};

// The baked light of the static lamps and its bounce at the points of a grid, for what
// has no lightmap. Each probe holds an ambient cube: the linear light on a surface facing
// +x, -x, +y, -y, +z and -z, the same quantity a lightmap texel holds.
class LightProbes {
 public:
  static constexpr int kFaces = 6;
  struct Probe {
    Vec3 face[kFaces];
    bool valid = true;  // false inside a solid: its light is borrowed from its neighbours
  };

  LightProbes() = default;
  LightProbes(ProbeGrid grid, std::vector<Probe> probes);

  // The image the baker writes (RGBA8, top row first): probe (x, y, z) face f at column
  // 6x + f of row y * counts[2] + z, light encoded with a gamma of 2 like the lightmaps,
  // alpha 255 where valid. Fails, naming the field, where the grid and image disagree.
  static Result<LightProbes> FromImage(const ProbeGrid& grid, int width, int height,
                                       const std::vector<uint8_t>& rgba);
  std::vector<uint8_t> ToImage(int& width, int& height) const;

  bool empty() const { return probes_.empty(); }
  const ProbeGrid& grid() const { return grid_; }
  const std::vector<Probe>& probes() const { return probes_; }

  // The ambient cube of something about p: each face's light read half a cell out from p
  // on that face's side, so that a thin leaf in a doorway takes on each face the light of
  // the room it faces.
  void Sample(Vec3 p, Vec3 out[kFaces]) const;
  // The light of one face at p, blended from the valid probes of the grid cell about p
  // (the grid's edge holds beyond it); a cell of invalid probes gives their borrowed light.
  Vec3 At(Vec3 p, int face) const;

 private:
  ProbeGrid grid_;
  std::vector<Probe> probes_;
};

}  // namespace ash
