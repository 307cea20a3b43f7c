#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Shows one of several alternative objects, chosen at random on creation from index
// Startf up; it hides none.
class RandomizedOP : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<RandomizedOP>& t);

  void Start() override;

  // Fields, in declaration order.
  std::vector<ash::Ref<ash::GameObject>> Ops;  // the alternatives
  int Startf = 1;                              // lowest index that may be chosen
};
