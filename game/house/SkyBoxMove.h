#pragma once
#include "engine/core/Behaviour.h"

// Swings the sky from 0 to 360 degrees and back through its material's "_Rotation".
class SkyBoxMove : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<SkyBoxMove>& t);

  void Update() override;

  // Fields, in declaration order.
  float rotationSpeed = 1;    // degrees per second; the sign is the direction
  float currentRotation = 0;  // degrees, 0..360
};
