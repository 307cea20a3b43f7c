#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class InventoryController;

// Throws the carried tool from DropPoint along the camera's forward direction. Lives on
// "GameController", where the old woman's killing strike finds it.
class DropItems : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<DropItems>& t);

  // Enables the Hand's FollowTransform.
  void Start() override;

  // Bound to the drop control; also called when a take swaps tools. Nothing taken:
  // nothing happens.
  void DropObject();

  // Fields, in declaration order.
  ash::Ref<InventoryController> Inventory;
  ash::Ref<ash::Transform> Camera;        // its forward is the throw direction
  ash::Ref<ash::GameObject> Hand;         // carries the hand-held models
  ash::Ref<ash::GameObject> TakedObject;  // runtime: the carried tool, inactive
  ash::Ref<ash::Transform> DropPoint;     // where a thrown tool appears
  float throwForce = 3.5f;                // kg·m/s of impulse
};
