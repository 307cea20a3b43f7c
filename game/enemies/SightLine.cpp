#include "game/enemies/SightLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

using namespace ash;

SightLine MeasureSightLine(const Transform& eye, const Transform& target) {
  SightLine s;
  Vec3 d = target.position() - eye.position();
  s.r = d.Length();
  s.u = s.r > 1e-5f ? d / s.r : Vec3::Zero();
  Vec3 f = eye.forward();
  // Double precision so that a target exactly on the cone's edge measures exactly half
  // the view angle instead of a hair inside it.
  double root = std::sqrt(double(s.u.SqrLength()) * double(f.SqrLength()));
  if (root < 1e-15) return s;
  double cosine = std::clamp(double(Dot(s.u, f)) / root, -1.0, 1.0);
  s.angle = float(std::acos(cosine) * 180.0 / std::numbers::pi);
  return s;
}

bool SightBlocked(World& world, Vec3 origin, Vec3 direction, float length, LayerMask mask) {
  RaycastHit hit;
  return world.GetSystem<PhysicsWorld>()->Raycast(origin, direction, length, &hit, mask);
}
