/*
 * Casts the ray behind the player's use controls and builds the layer mask that keeps the player
 * out of it.
 */
#include "game/house/openable/InteractionRay.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

using namespace ash;

bool CastInteractionRay(const Transform& from, LayerMask mask, RaycastHit& hit) {
  PhysicsWorld* physics = from.world().GetSystem<PhysicsWorld>();
  // A world without a physics system counts as a miss.
  return physics && physics->Raycast(from.position(), from.forward(), kInteractionReach, &hit, mask);
}

LayerMask AllButPlayerLayer(const World& world) {
  const int player = world.NameToLayer("Player");
  // A negative index means no such layer, so there is nothing to exclude.
  return player < 0 ? LayerMask::Everything() : LayerMask::AllExcept(player);
}
