#pragma once
#include <vector>

#include "engine/core/Vec3.h"

namespace ash {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point;            // world
  Vec3 normal;           // world, unit, pointing from the other collider toward the receiver
  float separation = 0;  // metres; negative when penetrating
};

// What OnCollisionEnter/Stay receive: the other side of the contact.
struct Collision {
  Collider* other = nullptr;  // never null in a callback
  std::vector<ContactPoint> contacts;
  // Velocity of the other body relative to the receiver's, in m/s (for Enter: just
  // before the impact).
  Vec3 relativeVelocity;

  Collider& collider() const { return *other; }
  GameObject& gameObject() const;
  Transform& transform() const;
  Rigidbody* rigidbody() const;
};

}  // namespace ash
