#pragma once
// Signed-distance modelling for the figures: a few primitives, smooth blends and a
// value noise, all in metres. Negative inside.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace figuregen {

inline constexpr float kPi = 3.14159265f;

struct V {
  float x = 0, y = 0, z = 0;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator*(V a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Len(V a) { return std::sqrt(Dot(a, a)); }
inline V Norm(V a) {
  float l = Len(a);
  return l > 1e-9f ? a * (1 / l) : V{0, 1, 0};
}
inline V Mul(V a, V b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline V Min(V a, V b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline V Max(V a, V b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Turns p about the x axis through pivot by degrees (positive tips +y toward +z).
inline V PitchAbout(V p, V pivot, float degrees) {
  const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  V d = p - pivot;
  return pivot + V{d.x, d.y * c - d.z * s, d.y * s + d.z * c};
}

inline float Hash3(int x, int y, int z) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(z) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise in 0..1 with cells of one unit.
inline float Noise(V p) {
  const int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y)), z0 = int(std::floor(p.z));
  auto s = [](float t) { return t * t * (3 - 2 * t); };
  const float tx = s(p.x - x0), ty = s(p.y - y0), tz = s(p.z - z0);
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  float c[2][2];
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k) c[j][k] = lerp(Hash3(x0, y0 + j, z0 + k), Hash3(x0 + 1, y0 + j, z0 + k), tx);
  return lerp(lerp(c[0][0], c[1][0], ty), lerp(c[0][1], c[1][1], ty), tz);
}

inline float Sphere(V p, V c, float r) { return Len(p - c) - r; }

// Approximate ellipsoid distance, exact enough for blending.
inline float Ellipsoid(V p, V c, V r) {
  V q = p - c;
  const float k0 = Len({q.x / r.x, q.y / r.y, q.z / r.z});
  const float k1 = Len({q.x / (r.x * r.x), q.y / (r.y * r.y), q.z / (r.z * r.z)});
  return k1 > 1e-9f ? k0 * (k0 - 1) / k1 : -std::min({r.x, r.y, r.z});
}

// A capsule from a to b whose radius runs from ra to rb.
inline float Cone(V p, V a, V b, float ra, float rb) {
  V ab = b - a, ap = p - a;
  const float t = std::clamp(Dot(ap, ab) / std::max(Dot(ab, ab), 1e-9f), 0.0f, 1.0f);
  return Len(ap - ab * t) - (ra + (rb - ra) * t);
}

inline float Box(V p, V c, V half, float round) {
  V q = p - c;
  V d = {std::fabs(q.x) - half.x + round, std::fabs(q.y) - half.y + round, std::fabs(q.z) - half.z + round};
  V o = Max(d, {0, 0, 0});
  return Len(o) + std::min(std::max({d.x, d.y, d.z}), 0.0f) - round;
}

// Polynomial smooth minimum; k is the blend width in metres.
inline float SmoothMin(float a, float b, float k) {
  if (k <= 0) return std::min(a, b);
  const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  return b + (a - b) * h - k * h * (1 - h);
}
inline float SmoothSub(float d, float cut, float k) { return -SmoothMin(-d, cut, k); }

}  // namespace figuregen
