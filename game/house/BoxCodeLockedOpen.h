#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class CodeGenerator;

// The code-locked box: once the code matches, closes the panel and opens, for good.
class BoxCodeLockedOpen : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<BoxCodeLockedOpen>& t);

  void Update() override;

  // Fields, in declaration order.
  ash::Ref<ash::GameObject> UnLocked;      // the marker the code raises
  std::string AnimName;                    // the opening clip, on this object's clip player
  ash::Ref<CodeGenerator> GameController;  // whose panel closes
  bool Opened = false;
};
