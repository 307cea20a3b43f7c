#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Toggle;
}

// The menu's switch for captions of the spoken code: shows and writes the "Captions"
// preference (1 on, else off; off when never chosen).
class CaptionsToggle : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<CaptionsToggle>& t);

  // The toggle shows the stored choice and writes every change.
  void Start() override;

  // Stores the choice and saves.
  void SetCaptions(bool on);

  // Fields, in declaration order.
  ash::Ref<ash::Toggle> toggle;
};
