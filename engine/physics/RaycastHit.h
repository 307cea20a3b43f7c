#pragma once
#include "engine/core/Vec3.h"

namespace ash {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// First hit of a ray.
struct RaycastHit {
  Vec3 point;          // world
  Vec3 normal;         // world, unit, facing the ray's origin side
  float distance = 0;  // metres from the origin along the ray
  Collider* collider = nullptr;

  GameObject& gameObject() const;  // the hit collider's object
  Transform& transform() const;
  Rigidbody* rigidbody() const;  // the collider's body, if any
};

}  // namespace ash
