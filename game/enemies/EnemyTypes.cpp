#include "game/enemies/EnemyTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/EnemyEye.h"
#include "game/enemies/EnemyEyeVorna.h"
#include "game/enemies/HideTriggers.h"

void RegisterEnemyTypes(ash::TypeRegistry& t) {
  t.Add<EnemyAIMom, ash::Behaviour>("EnemyAIMom");
  t.Add<EnemyAIVorna, ash::Behaviour>("EnemyAIVorna");
  t.Add<EnemyEye, ash::Behaviour>("EnemyEye");
  t.Add<EnemyEyeVorna, ash::Behaviour>("EnemyEyeVorna");
  t.Add<HideTriggers, ash::Behaviour>("HideTriggers");
}
