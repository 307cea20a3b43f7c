#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Tells a new player what to do, once: the hint shows on creation while the
// preference "FirstRunHint" is not 1 and goes on a tap or after its time; then the key
// is stored and saved, so that later runs start without it.
class FirstRunHint : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<FirstRunHint>& t);
  // Hides the hint for good; bound to a tap on it.
  void Dismiss();
  void Start() override;
  void Update() override;

  static constexpr const char* kKey = "FirstRunHint";

  // Fields, in declaration order.
  ash::Ref<ash::GameObject> Hint;
  float seconds = 14;  // scaled: it waits while the game is paused

 private:
  float left_ = 0;
};
