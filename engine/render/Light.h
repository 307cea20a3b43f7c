#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace ash {

// Scene files name it ("point", "spot", "directional"; RenderFieldTraits.h).
enum class LightType { Point, Spot, Directional };

// A real-time light. Point and spot lights fade with distance to zero at range;
// a spot light shines along its object's forward within spotAngle (full cone).
class Light : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<Light>& t);
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // degrees

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ash
