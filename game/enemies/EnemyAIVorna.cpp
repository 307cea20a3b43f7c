#include "game/enemies/EnemyAIVorna.h"

#include "engine/anim/Animation.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Image.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/Waypoints.h"

using namespace ash;

namespace {
struct Gait {
  float agentSpeed;
  float walkClipSpeed;
};
// Chase (and walking to a noise) by difficulty level 1..4; the mother's table differs.
constexpr Gait kChase[4] = {{2.45f, 1.0f}, {3.85f, 1.35f}, {4.35f, 2.25f}, {5.0f, 4.05f}};
constexpr Gait kPatrol = {1.8f, 0.85f};
constexpr float kProximity = 4.5f;
// Below this motion a hunter counts as standing; within kClose of the player no walk
// or idle clip is started.
constexpr float kStanding = 0.1f;
constexpr float kClose = 2.5f;
// She forgets a noise, and walks on after an idle wait, only while still moving faster.
constexpr float kStillWalking = 1.0f;
}  // namespace

void EnemyAIVorna::Describe(ash::TypeBuilder<EnemyAIVorna>& t) {
  t.Field("isPlayerVisible", &EnemyAIVorna::isPlayerVisible);
  t.Field("opacity2", &EnemyAIVorna::opacity2);
  t.Field("hizYolunda", &EnemyAIVorna::hizYolunda);
  t.Field("yaklasmaMesafesi", &EnemyAIVorna::yaklasmaMesafesi);
  t.Field("yenidenYolSecmeBeklemeMin", &EnemyAIVorna::yenidenYolSecmeBeklemeMin);
  t.Field("yenidenYolSecmeBeklemeMax", &EnemyAIVorna::yenidenYolSecmeBeklemeMax);
  t.Field("hedefNoktalari", &EnemyAIVorna::hedefNoktalari);
  t.Field("oyuncu", &EnemyAIVorna::oyuncu);
  t.Field("MomRay", &EnemyAIVorna::MomRay);
  t.Field("Arrow", &EnemyAIVorna::Arrow);
  t.Field("MomBlood", &EnemyAIVorna::MomBlood);
  t.Field("Look", &EnemyAIVorna::Look);
  t.Field("GameController", &EnemyAIVorna::GameController);
  t.Field("cameraTransform", &EnemyAIVorna::cameraTransform);
  t.Field("headTransform", &EnemyAIVorna::headTransform);
  t.Field("isAttacking", &EnemyAIVorna::isAttacking);
  t.Field("isAttacking2", &EnemyAIVorna::isAttacking2);
  t.Field("seeplayer4", &EnemyAIVorna::seeplayer4);
  t.Field("Heared", &EnemyAIVorna::Heared);
  t.Field("IdleTime", &EnemyAIVorna::IdleTime);
  t.Field("navMeshAgent", &EnemyAIVorna::navMeshAgent);
  t.Field("MomAnimation", &EnemyAIVorna::MomAnimation);
  t.Field("Object1", &EnemyAIVorna::Object1);
  t.Operation("NewNav", &EnemyAIVorna::NewNav);
  t.Operation("Again", &EnemyAIVorna::Again);
  t.Operation("StartYolculukKontrolCoroutine", &EnemyAIVorna::StartYolculukKontrolCoroutine);
  t.Operation("LostPlayer", &EnemyAIVorna::LostPlayer);
  t.Sequence("YolculukKontrol", &EnemyAIVorna::YolculukKontrol);
}

EnemyAIVorna::EnemyAIVorna() { sonHedef.SetFieldName("sonHedef"); }

float EnemyAIVorna::DistanceToPlayer() const { return Distance(transform().position(), oyuncu->position()); }

float EnemyAIVorna::Motion() const { return navMeshAgent->velocity().Length(); }

void EnemyAIVorna::Start() {
  initialHeadRotation = headTransform->rotation();
  navMeshAgent = GetComponent<NavMeshAgent>();
  sonHedef = PickRandomWaypoint(world(), hedefNoktalari);
  NewNav();  // draws again: she walks at once
  StartSequence("YolculukKontrol", YolculukKontrol());
}

void EnemyAIVorna::SetChaseSpeeds() {
  const Gait& g = kChase[DifficultyRow(DifficultyLevel(world()))];
  MomAnimation->SetSpeed("Walk", g.walkClipSpeed);
  navMeshAgent->speed = g.agentSpeed;
}

void EnemyAIVorna::Update() {
  Look->SetEnabled(seeplayer4);
  if (Heared) navMeshAgent->SetDestination(Object1->position());
  float v = Motion();
  float d = DistanceToPlayer();
  bool walking = v > kStanding && d > kClose;
  if (seeplayer4 || Heared) {
    Arrow->SetActive(true);
    if (walking) {
      MomAnimation->CrossFade("Walk");
      SetChaseSpeeds();
    }
  } else {
    Arrow->SetActive(false);
    if (walking) {
      navMeshAgent->speed = kPatrol.agentSpeed;
      MomAnimation->CrossFade("Walk");
      MomAnimation->SetSpeed("Walk", kPatrol.walkClipSpeed);
    }
  }
  if (!walking && v < kStanding && d > kClose) MomAnimation->CrossFade("idle");
  // After the noise, so that the player's position wins while she chases.
  if (seeplayer4) {
    headTransform->LookAt(cameraTransform->position(), Vec3::Up());
    navMeshAgent->SetDestination(oyuncu->position());
  }
  DoorProbe();
}

Sequence EnemyAIVorna::YolculukKontrol() {
  for (;;) {
    if (navMeshAgent->remainingDistance() <= navMeshAgent->stoppingDistance && !seeplayer4) {
      if (Heared && Motion() > kStillWalking) Heared = false;
      sonHedef = PickRandomWaypoint(world(), hedefNoktalari);
      MomAnimation->CrossFade("idle");
      IdleTime = true;
      co_await Wait{world().random().Range(yenidenYolSecmeBeklemeMin, yenidenYolSecmeBeklemeMax)};
      // Standing at a waypoint she stays there: only a noise, a sighting or NewNav moves her.
      if (Motion() > kStillWalking) navMeshAgent->SetDestination(sonHedef->position());
    }
    if (IdleTime && DistanceToPlayer() < yaklasmaMesafesi) {
      headTransform->LookAt(cameraTransform->position(), Vec3::Up());
      yenidenYolSecmeBeklemeMin = 0;
      yenidenYolSecmeBeklemeMax = 0;
      IdleTime = false;
      // This step still finishes; the fresh sequence starts 0.3 s later.
      StopSequence("YolculukKontrol");
      StartYolculukKontrolCoroutine();
    }
    if (DistanceToPlayer() < kProximity) seeplayer4 = true;
    co_await NextFrame{};
  }
}

void EnemyAIVorna::NewNav() {
  sonHedef = PickRandomWaypoint(world(), hedefNoktalari);
  navMeshAgent->SetDestination(sonHedef->position());
}

void EnemyAIVorna::Again() { StartSequence("YolculukKontrol", YolculukKontrol()); }

void EnemyAIVorna::StartYolculukKontrolCoroutine() { Invoke("Again", 0.3f); }

void EnemyAIVorna::LostPlayer() {
  if (seeplayer4 && DistanceToPlayer() > 15.0f) seeplayer4 = false;
}

// Seam for the door behaviour that comes with the doors: the last per-frame step.
void EnemyAIVorna::DoorProbe() {}
