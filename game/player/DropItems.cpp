/*
 * Turns the carried, inactive tool back into an object in the world and pushes it away. DropObject
 * clears the inventory flags and its own reference first, then activates, places and throws the
 * tool.
 */
#include "game/player/DropItems.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/FollowTransform.h"
#include "game/player/InventoryController.h"

using namespace ash;

void DropItems::Describe(ash::TypeBuilder<DropItems>& t) {
  t.Field("Inventory", &DropItems::Inventory);
  t.Field("Camera", &DropItems::Camera);
  t.Field("Hand", &DropItems::Hand);
  t.Field("TakedObject", &DropItems::TakedObject);
  t.Field("DropPoint", &DropItems::DropPoint);
  t.Field("throwForce", &DropItems::throwForce);
  t.Operation("DropObject", &DropItems::DropObject);
}

void DropItems::Start() {
  auto* follow = Hand->GetComponent<FollowTransform>();
  // Without the component the hand could not follow, so the error names the hand's path at
  // creation.
  if (!follow) throw MissingReferenceError(Str("Hand (no FollowTransform on '", Hand->Path(), "')"));
  follow->SetEnabled(true);
}

void DropItems::DropObject() {
  if (!TakedObject) return;
  Inventory->Reset();
  // Takes the object out of the reference before that is cleared; the remaining steps work on this
  // local one.
  GameObject& tool = *TakedObject;
  TakedObject.Reset();
  tool.SetActive(true);
  tool.transform().SetPositionAndRotation(DropPoint->position(), DropPoint->rotation());
  auto* body = tool.GetComponent<Rigidbody>();
  if (!body) throw MissingReferenceError(Str("TakedObject (no Rigidbody on '", tool.Path(), "')"));
  // An impulse changes speed by impulse over mass: 3.5 on a 2 kg tool adds 1.75 m/s.
  body->AddImpulse(Camera->forward() * throwForce);
}
