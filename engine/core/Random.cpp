#include "engine/core/Random.h"

namespace ash {

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Own reduction instead of std::uniform_int_distribution: its output differs between
  // standard libraries and a replay must be identical everywhere.
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = engine_();
  while (r >= limit);
  return int(int64_t(min) + int64_t(r % span));
}

float Random::Range(float min, float max) {
  // 24 random bits over [0, 2^24] inclusive of both ends.
  uint64_t r = engine_() % ((1u << 24) + 1);
  double t = double(r) / double(1u << 24);
  return float(double(min) + (double(max) - double(min)) * t);
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

}  // namespace ash
