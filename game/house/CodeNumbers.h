#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// This run's four-digit code and the digits dialled on the code panel.
class CodeNumbers : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<CodeNumbers>& t);

  // Draws the code and logs it.
  void Start() override;
  // Raises UnLocked (and logs) in every frame in which the dialled digits match.
  void Update() override;

  // Fields, in declaration order.
  int CodeNum1 = 0;  // dialled digits of positions 1..4, each 0..9
  int CodeNum2 = 0;
  int CodeNum3 = 0;
  int CodeNum4 = 0;
  ash::Ref<ash::GameObject> UnLocked;  // activated on a match
  std::vector<int> TrueCode;           // position 1 first; drawn on creation
};
