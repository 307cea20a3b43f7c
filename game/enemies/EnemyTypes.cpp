/*
 * Enters the twelve component types of this folder in the registry, each under a string equal to
 * its class name and with ash::Behaviour as its base. A new component needs both its include and
 * an Add line here.
 */
#include "game/enemies/EnemyTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/EnemyEye.h"
#include "game/enemies/EnemyEyeVorna.h"
#include "game/enemies/Health.h"
#include "game/enemies/HiddenSign.h"
#include "game/enemies/HideTriggers.h"
#include "game/enemies/HitFlyMom.h"
#include "game/enemies/HitFlyMom1.h"
#include "game/enemies/IlvaneAI.h"
#include "game/enemies/IlvaneCrawlTrigger.h"
#include "game/enemies/PlayerEye.h"

void RegisterEnemyTypes(ash::TypeRegistry& t) {
  t.Add<EnemyAIMom, ash::Behaviour>("EnemyAIMom");
  t.Add<EnemyAIVorna, ash::Behaviour>("EnemyAIVorna");
  // The HunterEye template between the eyes and their base is not registered itself; each eye's
  // own Describe lists the members it takes from there.
  t.Add<EnemyEye, ash::Behaviour>("EnemyEye");
  t.Add<EnemyEyeVorna, ash::Behaviour>("EnemyEyeVorna");
  t.Add<HideTriggers, ash::Behaviour>("HideTriggers");
  t.Add<HiddenSign, ash::Behaviour>("HiddenSign");
  t.Add<Health, ash::Behaviour>("Health");
  t.Add<IlvaneAI, ash::Behaviour>("IlvaneAI");
  t.Add<IlvaneCrawlTrigger, ash::Behaviour>("IlvaneCrawlTrigger");
  t.Add<PlayerEye, ash::Behaviour>("PlayerEye");
  t.Add<HitFlyMom, ash::Behaviour>("HitFlyMom");
  t.Add<HitFlyMom1, ash::Behaviour>("HitFlyMom1");
}
