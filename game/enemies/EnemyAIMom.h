#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/enemies/Hunter.h"
#include "game/enemies/HunterState.h"
#include "game/enemies/HunterTwin.h"

namespace ash {
class Animation;
class Image;
class NavMeshAgent;
}  // namespace ash

// The mother: patrols random waypoints, idles at each, chases while seeplayer is raised
// (set by her EnemyEye, by her own proximity check and by the attack check). Twin of
// EnemyAIVorna: the shared hooks and steps are Hunter's and HunterCore's, her differences the table in the
// .cpp.
class EnemyAIMom : public Hunter<EnemyAIMom> {
 public:
  static void Describe(ash::TypeBuilder<EnemyAIMom>& t);
  EnemyAIMom();

  // Scene fields, in declaration order.
  float opacity2 = 0;                   // alpha of MomBlood
  float hizYolunda = 2;                 // read by nothing
  float yaklasmaMesafesi = 65;          // metres: the approach glance's reach
  float yenidenYolSecmeBeklemeMin = 0;  // seconds: bounds of the idle wait
  float yenidenYolSecmeBeklemeMax = 0;
  std::vector<ash::Ref<ash::Transform>> hedefNoktalari;  // waypoints, at least one
  ash::Ref<ash::Transform> oyuncu;                       // the player
  ash::Ref<ash::GameObject> MomRay;                      // door probe origin and direction
  ash::Ref<ash::GameObject> MomHunting;                  // active exactly while chasing
  ash::Ref<ash::GameObject> MomWalk;                     // active exactly while not chasing
  bool isPlayerVisible = false;                          // written by her eye's wide test
  ash::Ref<ash::Image> MomBlood;
  ash::Ref<ash::GameObject> GameController;
  ash::Ref<ash::Transform> cameraTransform;
  ash::Ref<ash::Transform> headTransform;
  bool isAttacking = false;
  bool isAttacking2 = false;
  bool seeplayer = false;                 // the chase flag
  bool IdleTime = false;                  // raised on arrival, lowered by the approach glance
  ash::Ref<ash::Animation> MomAnimation;  // clips "Walk", "idle" and "attack"
  float AnimSpeed = 1;                    // playback rate of "attack", by level on creation

 private:
  friend class Hunter<EnemyAIMom>;
  friend struct HunterCore<EnemyAIMom>;
  static const HunterTwin<EnemyAIMom> kTwin;

  ash::Ref<ash::NavMeshAgent> navMeshAgent;  // found on creation
  HunterState state;

  void DoorProbe();
  void AttackCheck();
};

extern template class Hunter<EnemyAIMom>;
