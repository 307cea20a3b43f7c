#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Button;
class Graphic;
}  // namespace ash

// Shows its button only where a press acts: the button and everything drawn on it fade
// in while one of the operations bound to it would act on what the player looks at, and
// out otherwise. Presses are left alone: a press on the faded button runs its bindings,
// which then find nothing to act on.
class ContextButton : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<ContextButton>& t);

  // Takes the drawn parts' alphas as their full look; starts hidden.
  void Start() override;
  // Fades towards shown or hidden, on unscaled time (the code panel stops the clock).
  void Update() override;

  // Whether a press now would act: a bound operation of a ControlHandler says so, or a
  // binding to anything else (which cannot tell, so it counts as acting).
  bool Wanted() const;
  float shown() const { return shown_; }  // 0 hidden .. 1 fully shown

  // Fields, in declaration order.
  float fadeSeconds = 0.2f;  // from hidden to shown, and back

 private:
  struct Part {
    ash::Ref<ash::Graphic> graphic;
    float alpha;
  };
  void Apply();
  ash::Button* button_ = nullptr;
  std::vector<Part> parts_;
  float shown_ = 0;
};
