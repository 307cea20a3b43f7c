/*
 * Scales a light's intensity and its bulb's emission by a brightness computed from time alone.
 * Start records the full values, and Update multiplies those rather than the current ones, so the
 * factors don't build up from frame to frame. An intensity set elsewhere after Start is therefore
 * overwritten.
 */
#include "engine/render/LightFlicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFieldTraits.h"
#include "engine/render/RendererComponent.h"

namespace ash {

namespace {
// Keeps the fraction of a large multiple of a sine: scattered over 0..1, yet equal for equal x, so
// no state is needed.
float Hash(double x) {
  double s = std::sin(x * 12.9898 + 78.233) * 43758.5453;
  return float(s - std::floor(s));
}
}  // namespace

void LightFlicker::Describe(ash::TypeBuilder<LightFlicker>& t) {
  t.Field("bulb", &LightFlicker::bulb);
  t.Field("rate", &LightFlicker::rate);
  t.Field("depth", &LightFlicker::depth);
  t.Field("dropout", &LightFlicker::dropout);
  t.Field("seed", &LightFlicker::seed);
}

void LightFlicker::Start() {
  light_ = gameObject().GetComponent<Light>();
  if (light_) baseIntensity_ = light_->intensity;
  if (bulb && !bulb->materials.empty() && bulb->materials[0]) baseEmission_ = bulb->materials[0]->emission;
}

float LightFlicker::LevelAt(double t) const {
  // Value noise between random levels, with short drops to nothing.
  double x = t * std::max(rate, 0.01f) + double(seed) * 101.0;
  // At rate 9 and seed 0, t = 0.5 gives x = 4.5, halfway between levels 4 and 5.
  double i = std::floor(x);
  float f = float(x - i);
  // Smoothstep flattens the curve at both ends, so the brightness has no kink where two levels
  // meet.
  f = f * f * (3 - 2 * f);
  auto level = [&](double k) {
    // The half step gives the dropout test its own hash, apart from the one that sets the dip.
    if (Hash(k + 0.5) < dropout) return 0.0f;
    return 1.0f - std::clamp(depth, 0.0f, 1.0f) * Hash(k);
  };
  return level(i) + (level(i + 1) - level(i)) * f;
}

void LightFlicker::Update() {
  if (!light_) return;
  // Black lightmaps make k zero, which darkens lamp and bulb together.
  float k = LightmapSettings::Of(world()).BakedLightOn() ? LevelAt(world().time().time) : 0;
  light_->intensity = baseIntensity_ * k;
  if (bulb && !bulb->materials.empty() && bulb->materials[0]) {
    Color e = baseEmission_;
    bulb->materials[0]->emission = {e.r * k, e.g * k, e.b * k, e.a};
  }
}

}  // namespace ash
