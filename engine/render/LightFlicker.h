#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace ash {

class Light;
class RendererComponent;

// A failing lamp: the Light on its object flickers, now and then going out for a
// moment, and the emission of its bulb follows. The pattern comes from scaled time,
// not the game's random source, so it changes no other draw. It belongs to the
// house's lighting and goes out with it when the scene's lightmaps are all black.
class LightFlicker : public Behaviour {
 public:
  static void Describe(ash::TypeBuilder<LightFlicker>& t);
  void Start() override;
  void Update() override;
  // Brightness at scaled time t, 0..1 (1: full).
  float LevelAt(double t) const;

  Ref<RendererComponent> bulb;  // optional: its first material's emission follows
  float rate = 9;               // changes per second
  float depth = 0.6f;           // 0..1: how far the light dips
  float dropout = 0.08f;        // 0..1: share of moments it is out
  float seed = 0;               // sets lamps apart

 private:
  Light* light_ = nullptr;
  float baseIntensity_ = 0;
  Color baseEmission_;
};

}  // namespace ash
