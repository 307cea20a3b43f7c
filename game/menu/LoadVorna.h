#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Shows or hides the old woman from "Vorna" (default 1): 1 shows, 0 hides, any other
// value changes nothing. Once on creation in the house; every frame in the menu.
class LoadVorna : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<LoadVorna>& t);
  void Start() override;
  void Update() override;

  // Fields, in declaration order.
  bool Menu = false;  // the menu's copy, which follows its toggle
  ash::Ref<ash::GameObject> Enemy;

 private:
  void Apply();
};
