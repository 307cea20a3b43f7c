#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Vec3.h"

namespace ash {

// The one seedable random source of a run (owned by the World).
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }

  // Integer in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Float in [min, max], both ends included.
  float Range(float min, float max);
  // Uniform point inside the unit sphere.
  Vec3 InsideUnitSphere();
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace ash
