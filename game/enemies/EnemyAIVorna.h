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
class LookAtConstraint;
class NavMeshAgent;
}  // namespace ash
class OpenCloseObjects;

// The old woman: patrols random waypoints, chases while seeplayer4 is raised (set by
// her EnemyEyeVorna and her own proximity check) and walks to a noise while Heared is
// raised. Twin of EnemyAIMom; the differences are her own (see the .cpp).
class EnemyAIVorna : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<EnemyAIVorna>& t);
  EnemyAIVorna();

  // Draws a waypoint into sonHedef and makes it the agent's destination.
  void NewNav();
  // The patrol: one step per frame, stopped and restarted by its name "YolculukKontrol".
  ash::Sequence YolculukKontrol();
  // Starts a fresh patrol sequence; reached as the call scheduled by "Again".
  void Again();
  // Schedules "Again" in 0.3 s.
  void StartYolculukKontrolCoroutine();
  // Lowers seeplayer4 when the player is more than 15 m away; reachable by name only.
  void LostPlayer();

  void Start() override;
  void Update() override;

  float DistanceToPlayer() const;  // metres from this object to oyuncu
  float Motion() const;            // speed of the agent's current velocity, m/s

  // Fields, in declaration order.
  bool isPlayerVisible = false;
  float opacity2 = 0;
  float hizYolunda = 2;
  float yaklasmaMesafesi = 65;
  float yenidenYolSecmeBeklemeMin = 0;
  float yenidenYolSecmeBeklemeMax = 0;
  std::vector<ash::Ref<ash::Transform>> hedefNoktalari;
  ash::Ref<ash::Transform> oyuncu;
  ash::Ref<ash::GameObject> MomRay;
  ash::Ref<ash::GameObject> Arrow;
  ash::Ref<ash::Image> MomBlood;
  ash::Ref<ash::LookAtConstraint> Look;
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
  bool seeplayer4 = false;
  bool Heared = false;
  bool IdleTime = false;

 private:
  float NavMeshOldSpeed = 0;

 public:
  ash::Ref<ash::NavMeshAgent> navMeshAgent;  // found on creation; the noise source drives it

 private:
  ash::Ref<ash::GameObject> SeeObject;
  ash::Ref<ash::Animation> SeeObjectAnim;

 public:
  ash::Ref<ash::Animation> MomAnimation;

 private:
  ash::Ref<ash::Transform> sonHedef;

 public:
  ash::Ref<ash::Transform> Object1;  // the noise marker

 private:
  ash::Ref<OpenCloseObjects> OCO;
  // Per door object: whether this hunter has opened it.
  std::unordered_map<const ash::GameObject*, bool> doorStates;

  void SetChaseSpeeds();
  void DoorProbe();
};
