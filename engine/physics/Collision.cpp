/*
 * Answers for the other side of a contact by asking its collider, so other must be set before any
 * call.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ash {

GameObject& Collision::gameObject() const { return other->gameObject(); }
Transform& Collision::transform() const { return other->transform(); }
Rigidbody* Collision::rigidbody() const { return other->attachedRigidbody(); }

}  // namespace ash
