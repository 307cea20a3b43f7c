#include "game/enemies/EnemyAIMom.h"

#include "engine/anim/Animation.h"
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
// Chase by difficulty level 1..4; the old woman's table differs.
constexpr Gait kChase[4] = {{2.5f, 1.05f}, {3.25f, 1.25f}, {4.0f, 1.55f}, {4.5f, 2.05f}};
constexpr Gait kPatrol = {2.0f, 0.85f};
constexpr float kAnimSpeed[4] = {1.0f, 1.25f, 1.75f, 2.0f};
constexpr float kProximity = 3.5f;
// Below this motion a hunter counts as standing; within kClose of the player no walk
// or idle clip is started (the attack clip plays there).
constexpr float kStanding = 0.1f;
constexpr float kClose = 2.5f;
}  // namespace

void EnemyAIMom::Describe(ash::TypeBuilder<EnemyAIMom>& t) {
  t.Field("opacity2", &EnemyAIMom::opacity2);
  t.Field("hizYolunda", &EnemyAIMom::hizYolunda);
  t.Field("yaklasmaMesafesi", &EnemyAIMom::yaklasmaMesafesi);
  t.Field("yenidenYolSecmeBeklemeMin", &EnemyAIMom::yenidenYolSecmeBeklemeMin);
  t.Field("yenidenYolSecmeBeklemeMax", &EnemyAIMom::yenidenYolSecmeBeklemeMax);
  t.Field("hedefNoktalari", &EnemyAIMom::hedefNoktalari);
  t.Field("oyuncu", &EnemyAIMom::oyuncu);
  t.Field("MomRay", &EnemyAIMom::MomRay);
  t.Field("MomHunting", &EnemyAIMom::MomHunting);
  t.Field("MomWalk", &EnemyAIMom::MomWalk);
  t.Field("isPlayerVisible", &EnemyAIMom::isPlayerVisible);
  t.Field("MomBlood", &EnemyAIMom::MomBlood);
  t.Field("GameController", &EnemyAIMom::GameController);
  t.Field("cameraTransform", &EnemyAIMom::cameraTransform);
  t.Field("headTransform", &EnemyAIMom::headTransform);
  t.Field("isAttacking", &EnemyAIMom::isAttacking);
  t.Field("isAttacking2", &EnemyAIMom::isAttacking2);
  t.Field("seeplayer", &EnemyAIMom::seeplayer);
  t.Field("IdleTime", &EnemyAIMom::IdleTime);
  t.Field("MomAnimation", &EnemyAIMom::MomAnimation);
  t.Field("AnimSpeed", &EnemyAIMom::AnimSpeed);
  t.Operation("NewNav", &EnemyAIMom::NewNav);
  t.Operation("Again", &EnemyAIMom::Again);
  t.Operation("StartYolculukKontrolCoroutine", &EnemyAIMom::StartYolculukKontrolCoroutine);
  t.Operation("LostPlayer", &EnemyAIMom::LostPlayer);
  t.Sequence("YolculukKontrol", &EnemyAIMom::YolculukKontrol);
}

EnemyAIMom::EnemyAIMom() {
  navMeshAgent.SetFieldName("navMeshAgent");
  sonHedef.SetFieldName("sonHedef");
}

float EnemyAIMom::DistanceToPlayer() const { return Distance(transform().position(), oyuncu->position()); }

float EnemyAIMom::Motion() const { return navMeshAgent->velocity().Length(); }

void EnemyAIMom::Start() {
  AnimSpeed = kAnimSpeed[DifficultyRow(DifficultyLevel(world()))];
  initialHeadRotation = headTransform->rotation();
  navMeshAgent = GetComponent<NavMeshAgent>();
  sonHedef = PickRandomWaypoint(world(), hedefNoktalari);
  // No destination yet: her first patrol step finds her at her goal and she idles first.
  StartSequence("YolculukKontrol", YolculukKontrol());
}

void EnemyAIMom::SetChaseSpeeds() {
  const Gait& g = kChase[DifficultyRow(DifficultyLevel(world()))];
  MomAnimation->SetSpeed("Walk", g.walkClipSpeed);
  navMeshAgent->speed = g.agentSpeed;
}

void EnemyAIMom::Update() {
  float v = Motion();
  float d = DistanceToPlayer();
  bool walking = v > kStanding && d > kClose;
  bool standing = v < kStanding && d > kClose;
  if (seeplayer) {
    navMeshAgent->SetDestination(oyuncu->position());
    MomWalk->SetActive(false);
    MomHunting->SetActive(true);
    if (walking) {
      MomAnimation->CrossFade("Walk");
      SetChaseSpeeds();
    } else if (standing) {
      MomAnimation->CrossFade("idle");
    }
    headTransform->LookAt(cameraTransform->position(), Vec3::Up());
    navMeshAgent->SetDestination(oyuncu->position());
  } else {
    MomWalk->SetActive(true);
    MomHunting->SetActive(false);
    if (walking) {
      MomAnimation->CrossFade("Walk");
      MomAnimation->SetSpeed("Walk", kPatrol.walkClipSpeed);
      navMeshAgent->speed = kPatrol.agentSpeed;
    } else if (standing) {
      MomAnimation->CrossFade("idle");
    }
    headTransform->SetRotation(initialHeadRotation);
  }
  DoorProbe();
}

Sequence EnemyAIMom::YolculukKontrol() {
  for (;;) {
    if (navMeshAgent->remainingDistance() <= navMeshAgent->stoppingDistance && !seeplayer) {
      sonHedef = PickRandomWaypoint(world(), hedefNoktalari);
      MomAnimation->CrossFade("idle");
      IdleTime = true;
      co_await Wait{world().random().Range(yenidenYolSecmeBeklemeMin, yenidenYolSecmeBeklemeMax)};
      navMeshAgent->SetDestination(sonHedef->position());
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
    AttackCheck();
    if (DistanceToPlayer() < kProximity) seeplayer = true;
    co_await NextFrame{};
  }
}

void EnemyAIMom::NewNav() {
  sonHedef = PickRandomWaypoint(world(), hedefNoktalari);
  navMeshAgent->SetDestination(sonHedef->position());
}

void EnemyAIMom::Again() { StartSequence("YolculukKontrol", YolculukKontrol()); }

void EnemyAIMom::StartYolculukKontrolCoroutine() { Invoke("Again", 0.3f); }

void EnemyAIMom::LostPlayer() {
  if (seeplayer && DistanceToPlayer() > 15.0f) seeplayer = false;
}

// Seams for the door and attack behaviours that come with the doors: the door probe
// is the last per-frame step, the attack check step 3 of each patrol step.
void EnemyAIMom::DoorProbe() {}
void EnemyAIMom::AttackCheck() {}
