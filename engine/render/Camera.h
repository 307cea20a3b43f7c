#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace ash {

class World;

// Perspective camera looking along its object's forward (+z).
class Camera : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Camera>& t);
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.05f;
  float farClipPlane = 200;
  // Cleared to this colour where no sky is drawn.
  Color backgroundColor{0, 0, 0, 1};

  // The first enabled camera on an active object tagged "MainCamera", else the
  // first enabled camera; null when there is none.
  static Camera* Main(World& world);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ash
