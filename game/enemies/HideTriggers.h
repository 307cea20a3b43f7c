#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class EnemyAIMom;
class EnemyAIVorna;
class EnemyEye;
class EnemyEyeVorna;

// A hiding spot: when the player enters its trigger volume, each chasing hunter farther
// away than the difficulty's threshold runs its sight test at once (the mother's first).
class HideTriggers : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<HideTriggers>& t);
  void OnTriggerEnter(ash::Collider& other) override;

  // The names pair crosswise: CheckVisibility serves the mother through HandleVisibility2,
  // CheckVisibility2 the old woman through HandleVisibility.
  void CheckVisibility(ash::Ref<ash::Transform> vornaTransform);
  void CheckVisibility2(ash::Ref<ash::Transform> vornaTransform);
  void HandleVisibility2(ash::Ref<ash::Transform> vornaTransform);  // forces VornaEye's test
  void HandleVisibility(ash::Ref<ash::Transform> vornaTransform);   // forces VornaEyeR's test
  // Metres by level 1..4; any other level gives 3.0.
  float GetDistanceThreshold(int difficulty) const;

  // Fields, in declaration order.
  ash::Ref<EnemyEye> VornaEye;
  ash::Ref<EnemyEyeVorna> VornaEyeR;
  ash::Ref<ash::Transform> Vorna;
  ash::Ref<ash::Transform> VornaReal;
  ash::Ref<ash::Transform> Player;
  ash::Ref<EnemyAIMom> enemyAIMom;
  ash::Ref<EnemyAIVorna> enemyAIVorna;

 private:
  // Distance from Player to the hunter's point when it is beyond the threshold, else a
  // negative value.
  float DistanceBeyondThreshold(const ash::Transform& hunter);
  void LogForcedTest(const ash::Transform& hunter, float distance);
};
