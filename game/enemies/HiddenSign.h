#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// On a hiding spot's trigger volume: shows the sign that the player is hidden while
// the player is inside it.
class HiddenSign : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<HiddenSign>& t);
  void OnTriggerEnter(ash::Collider& other) override;
  void OnTriggerExit(ash::Collider& other) override;

  // Fields, in declaration order.
  ash::Ref<ash::GameObject> Sign;

 private:
  int inside_ = 0;  // the player's colliders in the volume (a body and a controller)
};
