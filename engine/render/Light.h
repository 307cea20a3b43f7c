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
  // In the baked lightmaps: lights only renderers without one (what moves), and
  // those only while the scene's lightmaps are not all black.
  bool baked = false;
  // A spot light with shadows renders a shadow map (the first such light per frame).
  bool shadows = false;
  // Metres from the camera beyond which the light is left out, fading over the last
  // fifth; 0: always in.
  float cutoffDistance = 0;
  // Radius in metres of the glow drawn around the light's position; 0: none.
  float halo = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ash
