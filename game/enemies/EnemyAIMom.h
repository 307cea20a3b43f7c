#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ash {
class Animation;
class Image;
class NavMeshAgent;
}  // namespace ash
class OpenCloseObjects;

// The mother: patrols random waypoints, idles at each, chases while seeplayer is raised
// (set by her EnemyEye, by her own proximity check and by the attack check).
// Twin of EnemyAIVorna; the differences are the mother's own (see the .cpp).
class EnemyAIMom : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<EnemyAIMom>& t);
  EnemyAIMom();

  // Draws a waypoint into sonHedef and makes it the agent's destination.
  void NewNav();
  // The patrol: one step per frame, stopped and restarted by its name "YolculukKontrol".
  ash::Sequence YolculukKontrol();
  // Starts a fresh patrol sequence; reached as the call scheduled by "Again".
  void Again();
  // Schedules "Again" in 0.3 s.
  void StartYolculukKontrolCoroutine();
  // Lowers seeplayer when the player is more than 15 m away; reachable by name only.
  void LostPlayer();

  void Start() override;
  void Update() override;

  float DistanceToPlayer() const;  // metres from this object to oyuncu
  float Motion() const;            // speed of the agent's current velocity, m/s

  // Fields, in declaration order.
  float opacity2 = 0;
  float hizYolunda = 2;
  float yaklasmaMesafesi = 65;
  float yenidenYolSecmeBeklemeMin = 0;
  float yenidenYolSecmeBeklemeMax = 0;
  std::vector<ash::Ref<ash::Transform>> hedefNoktalari;
  ash::Ref<ash::Transform> oyuncu;
  ash::Ref<ash::GameObject> MomRay;
  ash::Ref<ash::GameObject> MomHunting;
  ash::Ref<ash::GameObject> MomWalk;
  bool isPlayerVisible = false;
  ash::Ref<ash::Image> MomBlood;
  ash::Ref<ash::GameObject> GameController;
  ash::Ref<ash::Transform> cameraTransform;
  ash::Ref<ash::Transform> headTransform;

 private:
  ash::Quat initialHeadRotation;

 public:
  bool isAttacking = false;
  bool isAttacking2 = false;

 private:
  bool broke = false;

 public:
  bool seeplayer = false;
  bool IdleTime = false;

 private:
  float NavMeshOldSpeed = 0;
  ash::Ref<ash::NavMeshAgent> navMeshAgent;
  ash::Ref<ash::GameObject> SeeObject;
  ash::Ref<ash::Animation> SeeObjectAnim;

 public:
  ash::Ref<ash::Animation> MomAnimation;

 private:
  ash::Ref<ash::Transform> sonHedef;
  ash::Ref<OpenCloseObjects> OCO;

 public:
  float AnimSpeed = 1;

 private:
  // Per door object: whether this hunter has opened it.
  std::unordered_map<const ash::GameObject*, bool> doorStates;

  void SetChaseSpeeds();
  void DoorProbe();
  void AttackCheck();
};
