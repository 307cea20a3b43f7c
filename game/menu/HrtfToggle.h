#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Toggle;
}

// The menu's "3D sound for headphones" option: shows whether head-related rendering is
// on now (by default it follows whether headphones are plugged in) and, when the player
// changes it, forces it with the int preference "Hrtf": 1 on, 2 off. Saved when the
// menu goes.
class HrtfToggle : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<HrtfToggle>& t);
  void Start() override;
  void OnDestroy() override;

  ash::Ref<ash::Toggle> toggle;

 private:
  bool unsaved_ = false;
};
