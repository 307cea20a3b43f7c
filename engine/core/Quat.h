#pragma once
#include "engine/core/Vec3.h"

namespace ash {

// Unit quaternion. Euler angles are in degrees and apply z, then x, then y about
// the world axes: FromEuler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, fwd).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat FromEuler(float xDeg, float yDeg, float zDeg);
  static Quat FromEuler(Vec3 deg) { return FromEuler(deg.x, deg.y, deg.z); }
  // Rotation whose +z points along forward and whose +y leans toward up.
  // A zero forward yields the identity.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  // Spherical blend along the shortest arc; t is clamped to 0..1.
  static Quat Slerp(Quat a, Quat b, float t);

  // Euler angles in degrees, each in [0, 360), such that FromEuler(ToEuler()) == *this.
  Vec3 ToEuler() const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;

  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = Cross(q, v) * 2.0f;
    return v + t * w + Cross(q, t);
  }
  bool operator==(const Quat&) const = default;
};

constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);

}  // namespace ash
