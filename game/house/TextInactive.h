#pragma once
#include "engine/core/Behaviour.h"

// Hides its message object 2 s (scaled) after the message is first shown.
class TextInactive : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<TextInactive>& t);

  void Start() override;

  // Scheduled by name: deactivates this object.
  void Del();
};
