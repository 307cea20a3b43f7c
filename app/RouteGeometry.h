#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Vec3.h"

// Angles and distances as the route pilot measures them: flat on the map, yaw about
// the vertical, pitch positive looking down.
namespace ash::route {

constexpr float kPi = 3.14159265f;
constexpr float kRayLength = 4;  // the interaction ray

inline float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
// Within metres on the map and on the same floor (floors lie metres apart; the
// player's centre stands a little under a metre above his feet).
inline bool Near(Vec3 player, Vec3 goal, float metres) {
  return Flat(player, goal) <= metres && std::fabs(player.y - goal.y) < 1.8f;
}
inline float Wrap(float deg) {
  deg = std::fmod(deg + 180.0f, 360.0f);
  if (deg < 0) deg += 360;
  return deg - 180;
}
inline float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * 180 / kPi; }
inline float PitchOf(Vec3 d) { return -std::atan2(d.y, std::hypot(d.x, d.z)) * 180 / kPi; }
// A point 5 m off eye level at that yaw, to look toward.
inline Vec3 Toward(Vec3 eye, float yawDeg) {
  const float yaw = yawDeg * kPi / 180;
  return eye + Vec3{std::sin(yaw), 0, std::cos(yaw)} * 5.0f;
}

// The point at metres (flat) along a way from from through corners, and the way's length.
inline Vec3 PointOn(Vec3 from, const std::vector<Vec3>& corners, float metres) {
  Vec3 prev = from;
  for (Vec3 c : corners) {
    const float leg = Flat(prev, c);
    if (leg >= metres) return prev + (c - prev) * (metres / std::max(leg, 1e-3f));
    metres -= leg;
    prev = c;
  }
  return prev;
}
inline float WayLength(Vec3 from, const std::vector<Vec3>& corners) {
  float length = 0;
  for (Vec3 c : corners) length += Flat(from, c), from = c;
  return length;
}

inline bool Within(const GameObject& o, const GameObject& ancestor) {
  return &o == &ancestor || o.transform().IsChildOf(&ancestor.transform());
}

}  // namespace ash::route
