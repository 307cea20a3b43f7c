#pragma once
#include "game/enemies/HunterEye.h"

class EnemyAIVorna;

// Vision of the old woman (EnemyAIVorna): sets her seeplayer4 and her isPlayerVisible.
// Twin of EnemyEye: its hooks and fields are HunterEye's, its differences the table in
// the .cpp.
class EnemyEyeVorna : public HunterEye<EnemyEyeVorna, EnemyAIVorna> {
 public:
  static void Describe(ash::TypeBuilder<EnemyEyeVorna>& t);

 private:
  friend struct HunterEyeCore<EnemyEyeVorna, EnemyAIVorna>;
  static const EyeTwin<EnemyAIVorna> kTwin;
};

extern template class HunterEye<EnemyEyeVorna, EnemyAIVorna>;
