/*
 * Keeps each enabled light registered with the world's Renderer and defines how a light is written
 * in scene files. Describe binds the field names; the type field is converted by the LightType
 * traits, whose reader and writer must keep to the same three words.
 */
#include "engine/render/Light.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/Renderer.h"

namespace ash {

void Light::OnEnable() {
  // A world with no Renderer system is accepted; the light is then registered nowhere.
  if (auto* r = world().GetSystem<Renderer>()) r->Add(this);
}

void Light::OnDisable() {
  if (auto* r = world().GetSystem<Renderer>()) r->Remove(this);
}

std::string FieldTraits<LightType, void>::FromJson(const nlohmann::json& j, LightType& v, LoadContext&) {
  // Matching is case-sensitive, and v is written only on a match, so a rejected value leaves the
  // old one.
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s == "point") return v = LightType::Point, std::string();
    if (s == "spot") return v = LightType::Spot, std::string();
    if (s == "directional") return v = LightType::Directional, std::string();
  }
  return detail::Expected("\"point\", \"spot\" or \"directional\"", j);
}

nlohmann::json FieldTraits<LightType, void>::ToJson(const LightType& v) {
  switch (v) {
    case LightType::Spot:
      return "spot";
    case LightType::Directional:
      return "directional";
    // Point shares the default, so a value outside the enum is also written as "point".
    default:
      return "point";
  }
}

void Light::Describe(ash::TypeBuilder<Light>& t) {
  t.Field("type", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("range", &Light::range);
  t.Field("spotAngle", &Light::spotAngle);
  t.Field("baked", &Light::baked);
  t.Field("shadows", &Light::shadows);
  t.Field("cutoffDistance", &Light::cutoffDistance);
  t.Field("halo", &Light::halo);
}

}  // namespace ash
