#pragma once
#include "game/enemies/HunterEye.h"

class EnemyAIMom;

// Vision of the mother (EnemyAIMom): sets her seeplayer and her isPlayerVisible.
// Twin of EnemyEyeVorna: its hooks and fields are HunterEye's, its differences the table in
// the .cpp.
class EnemyEye : public HunterEye<EnemyEye, EnemyAIMom> {
 public:
  static void Describe(ash::TypeBuilder<EnemyEye>& t);

 private:
  friend struct HunterEyeCore<EnemyEye, EnemyAIMom>;
  static const EyeTwin<EnemyAIMom> kTwin;
};

extern template class HunterEye<EnemyEye, EnemyAIMom>;
