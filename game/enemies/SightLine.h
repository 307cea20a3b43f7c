#pragma once
#include "engine/core/Vec3.h"

namespace ash {
class Transform;
class World;
struct LayerMask;
}  // namespace ash

// What an eye measures toward a target: the direction u (unit, or zero when the two
// points meet), the distance r and the angle in degrees between u and the eye's forward.
struct SightLine {
  ash::Vec3 u;
  float r = 0;
  float angle = 0;
};

SightLine MeasureSightLine(const ash::Transform& eye, const ash::Transform& target);

// Whether a solid collider on the mask lies within length along the unit direction
// (trigger volumes never block).
bool SightBlocked(ash::World& world, ash::Vec3 origin, ash::Vec3 direction, float length,
                  ash::LayerMask mask);
