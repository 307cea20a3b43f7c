/*
 * Builds quaternions from axis angles, Euler angles or a look direction, blends them, and turns
 * them back into angles. Callers pass and receive degrees, while the trigonometry runs in radians.
 * Before dividing by a length or a sine, the code tests for values near zero and returns a fixed
 * result or takes a linear route instead.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Quat.h"

namespace ash {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

}  // namespace

float Angle(Vec3 from, Vec3 to) {
  // One square root of the product gives both lengths multiplied. For (1,0,0) and (1,1,0) it is
  // sqrt(1 * 2) = 1.414, so c is 0.707 and the angle 45 degrees.
  float denom = std::sqrt(from.SqrLength() * to.SqrLength());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos returns NaN.
  float c = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // A quaternion stores half the turn: 90 degrees about (0,1,0) gives (0, 0.707, 0, 0.707).
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::FromEuler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::Normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() == 0.0f) return Identity();
  Vec3 r = Cross(up, f).Normalized();
  if (r.SqrLength() == 0.0f) {
    // forward parallel to up: pick any perpendicular right axis
    r = Cross(Vec3::Forward(), f).Normalized();
    // Reached when f lies along Vec3::Forward() as well, so that cross product vanishes too.
    if (r.SqrLength() == 0.0f) r = Vec3::Right();
  }
  Vec3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    // For a rotation matrix the trace is 4*w*w - 1, which makes s equal to 4w. The identity has
    // trace 3, s = 4 and w = 1.
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // With no positive trace w may be near 0, so the largest diagonal entry picks the divisor.
    // Facing (0,0,-1) with +y up gives the diagonal (-1, 1, -1); the m11 branch then has s = 4 and
    // yields (0, 1, 0, 0).
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float cosom = Dot(a, b);
  // q and -q are the same rotation; negating b picks the shorter way round.
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float k0, k1;
  // Under about 1.8 degrees of omega its sine nears 0, so plain linear weights stand in and the
  // final Normalized restores unit length.
  if (cosom > 0.9995f) {
    k0 = 1 - t;
    k1 = t;
  } else {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    k0 = std::sin((1 - t) * omega) / sinom;
    k1 = std::sin(t * omega) / sinom;
  }
  return Quat{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}
      .Normalized();
}

// In double: in float the pitch snapped to the pole within 0.26 degrees of it and small
// angles between rotations read 0.
Vec3 Quat::ToEuler() const {
  // Matrix of q = qy*qx*qz; m12 = -sin(x).
  double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (len < 1e-12) return {};
  const double qx = x / len, qy = y / len, qz = z / len, qw = w / len;
  const double m12 = 2 * (qy * qz - qw * qx);
  const double m10 = 2 * (qx * qy + qw * qz);
  const double m11 = 1 - 2 * (qx * qx + qz * qz);
  const double cx = std::hypot(m10, m11);  // cos(x), free of asin's loss near the poles
  // cx is never negative, so pitch stays within -90..90 before wrapping; -30 comes out as 330.
  const double ex = std::atan2(-m12, cx);
  double ey, ez;
  if (cx > 1e-9) {
    ey = std::atan2(2 * (qx * qz + qw * qy), 1 - 2 * (qx * qx + qy * qy));
    ez = std::atan2(m10, m11);
  } else {
    // Straight up or down: fold z into y.
    ey = std::atan2(-2 * (qx * qz - qw * qy), 1 - 2 * (qy * qy + qz * qz));
    ez = 0;
  }
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  auto wrap = [](double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    float f = float(r);
    // A tiny negative angle plus 360 can round up to 360.0f, which would break the half-open
    // range.
    return f >= 360.0f ? 0.0f : f;
  };
  return {wrap(ex * kToDeg), wrap(ey * kToDeg), wrap(ez * kToDeg)};
}

float Angle(Quat a, Quat b) {
  // The rotation from a to b, conj(a) * b: its half angle from its vector and scalar parts.
  const double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z + double(a.w) * a.w);
  const double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z + double(b.w) * b.w);
  if (la < 1e-12 || lb < 1e-12) return 0.0f;
  const double ax = -a.x / la, ay = -a.y / la, az = -a.z / la, aw = a.w / la;
  const double bx = b.x / lb, by = b.y / lb, bz = b.z / lb, bw = b.w / lb;
  const double rw = aw * bw - ax * bx - ay * by - az * bz;
  const double rx = aw * bx + ax * bw + ay * bz - az * by;
  const double ry = aw * by - ax * bz + ay * bw + az * bx;
  const double rz = aw * bz + ax * by - ay * bx + az * bw;
  // fabs makes q and -q count as equal, keeping the result in 0..180. Unlike acos of a value near
  // 1, atan2 stays accurate for tiny angles.
  return float(2 * std::atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)) * 180.0 /
               3.14159265358979323846);
}

}  // namespace ash
