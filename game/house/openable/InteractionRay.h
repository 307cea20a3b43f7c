#pragma once
#include "engine/core/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace ash {
class Transform;
class World;
}  // namespace ash

// What the player looks at: the first solid collider at most kInteractionReach metres
// along a transform's forward direction (the camera's, for every use control).
inline constexpr float kInteractionReach = 4.0f;  // metres

// True on a hit, which fills hit.
bool CastInteractionRay(const ash::Transform& from, ash::LayerMask mask, ash::RaycastHit& hit);

// Every layer but the one named "Player"; every layer when the scene names none.
ash::LayerMask AllButPlayerLayer(const ash::World& world);
