#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Slider;
}

// The menu's master volume: the slider shows and writes the float preference "Volume"
// (0..1, default 1), which the audio engine applies to the whole mix. Written on every
// change, saved once when the menu goes (leaving it or quitting), not per drag step.
class VolumeSlider : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<VolumeSlider>& t);
  static constexpr const char* kKey = "Volume";

  void Start() override;
  void OnDestroy() override;

  // Fields, in declaration order.
  ash::Ref<ash::Slider> slider;

 private:
  bool unsaved_ = false;
};
