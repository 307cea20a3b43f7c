#pragma once
#include <string>

#include "engine/core/Behaviour.h"

// Stops further collisions between its object's collider and anything it touches on
// either of two named layers (the first contact stands).
class CollisinIgnorer : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<CollisinIgnorer>& t);

  void OnCollisionEnter(const ash::Collision& collision) override;

  // Fields, in declaration order.
  std::string IgnoreLayer;  // a layer name; one the scene does not define never matches
  std::string IgnoreLayer2;
};
