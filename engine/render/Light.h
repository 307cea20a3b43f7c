#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/FieldTraits.h"

namespace ash {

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

// Scene files name the type: "point", "spot", "directional".
template <>
struct FieldTraits<LightType, void> {
  static constexpr bool kHasName = false;
  static const char* Name() { return "light type"; }
  static std::string FromJson(const nlohmann::json& j, LightType& v, LoadContext&);
  static nlohmann::json ToJson(const LightType& v);
};

}  // namespace ash
