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
class LookAtConstraint;
class NavMeshAgent;
}  // namespace ash

// The old woman: patrols random waypoints, chases while seeplayer4 is raised (set by
// her EnemyEyeVorna and her own proximity check) and walks to a noise while Heared is
// raised. Twin of EnemyAIMom: the shared hooks and steps are Hunter's and HunterCore's, her differences the
// table in the .cpp.
class EnemyAIVorna : public Hunter<EnemyAIVorna> {
 public:
  static void Describe(ash::TypeBuilder<EnemyAIVorna>& t);

  // Scene fields, in declaration order.
  bool isPlayerVisible = false;         // written by her eye's wide test
  float opacity2 = 0;                   // alpha of MomBlood
  float hizYolunda = 2;                 // read by nothing
  float yaklasmaMesafesi = 65;          // metres: the approach glance's reach
  float yenidenYolSecmeBeklemeMin = 0;  // seconds: bounds of the idle wait
  float yenidenYolSecmeBeklemeMax = 0;
  std::vector<ash::Ref<ash::Transform>> hedefNoktalari;  // waypoints, at least one
  ash::Ref<ash::Transform> oyuncu;                       // the player
  ash::Ref<ash::GameObject> MomRay;                      // door probe origin and direction
  ash::Ref<ash::GameObject> Arrow;                       // shown while chasing or hearing
  ash::Ref<ash::Image> MomBlood;
  ash::Ref<ash::LookAtConstraint> Look;  // enabled while chasing
  ash::Ref<ash::GameObject> GameController;
  ash::Ref<ash::Transform> cameraTransform;
  ash::Ref<ash::Transform> headTransform;
  bool isAttacking = false;
  bool isAttacking2 = false;
  bool seeplayer4 = false;                   // the chase flag
  bool Heared = false;                       // walking to the noise at Object1
  bool IdleTime = false;                     // raised on arrival, lowered by the approach glance
  ash::Ref<ash::NavMeshAgent> navMeshAgent;  // found on creation; the noise source drives it
  ash::Ref<ash::Animation> MomAnimation;     // clips "Walk" and "idle"
  ash::Ref<ash::Transform> Object1;          // the noise marker

 private:
  friend class Hunter<EnemyAIVorna>;
  friend struct HunterCore<EnemyAIVorna>;
  static const HunterTwin<EnemyAIVorna> kTwin;

  HunterState state;

  void DoorProbe();
};

extern template class Hunter<EnemyAIVorna>;
