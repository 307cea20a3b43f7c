#include "game/enemies/EnemyAIMom.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Image.h"
#include "game/enemies/HunterCore.h"

using namespace ash;

namespace {
// Playback rate of her "attack" clip by difficulty level 1..4.
constexpr float kAnimSpeed[4] = {1.0f, 1.25f, 1.75f, 2.0f};
// Metres within which a patrol step attacks.
constexpr float kAttackRange = 2.3f;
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
  t.Operation("BreakDoor", &EnemyAIMom::BreakDoor);
  t.Operation("Attack", &EnemyAIMom::Attack);
  t.Sequence("YolculukKontrol", &EnemyAIMom::YolculukKontrol);
  t.Sequence("DecreaseHealthOverTime", &EnemyAIMom::DecreaseHealthOverTime);
}

// What sets her apart from the old woman.
const HunterTwin<EnemyAIMom> EnemyAIMom::kTwin{
    .chaseFlag = &EnemyAIMom::seeplayer,
    .chase = {{2.5f, 1.05f}, {3.25f, 1.25f}, {4.0f, 1.55f}, {4.5f, 2.05f}},
    .patrol = {2.0f, 0.85f},
    .proximity = 3.5f,
    // No destination yet: her first patrol step finds her at her goal and she idles first.
    .walksAtOnce = false,
    .walksOnOnlyWhileMoving = false,
    .onCreation = [](EnemyAIMom& h) { h.AnimSpeed = kAnimSpeed[DifficultyRow(DifficultyLevel(h.world()))]; },
    .frameStart =
        [](EnemyAIMom& h) {
          if (h.seeplayer) h.navMeshAgent->SetDestination(h.oyuncu->position());
        },
    .hurried = nullptr,
    .indicators =
        [](EnemyAIMom& h, bool chasing) {
          h.MomWalk->SetActive(!chasing);
          h.MomHunting->SetActive(chasing);
        },
    .headAtRest = [](EnemyAIMom& h) { h.headTransform->SetLocalRotation(h.state.initialHeadRotation); },
    .beforeIdle = nullptr,
    .attackCheck = [](EnemyAIMom& h) { h.AttackCheck(); },
    .doorDelay = 2.5f,
    .atDoor =
        [](EnemyAIMom& h) {
          // Chasing, she keeps the chase speed her frame step set.
          if (!h.seeplayer) h.navMeshAgent->speed = 0;
          h.MomAnimation->Stop("Walk");
          PlayWithoutRestart(*h.MomAnimation, "attack");
        },
    .doorOpened = [](EnemyAIMom& h) { h.MomAnimation->Stop("attack"); },
};

EnemyAIMom::EnemyAIMom() { navMeshAgent.SetFieldName("navMeshAgent"); }

void EnemyAIMom::DoorProbe() { HunterCore<EnemyAIMom>::DoorProbe(*this, kTwin); }

// Step 3 of each patrol step. In reach her chase flag is up, so the patrol steps every
// frame: each such frame schedules one more Attack and starts one more drain, whose
// first step runs before isAttacking is raised below.
void EnemyAIMom::AttackCheck() {
  if (HunterCore<EnemyAIMom>::DistanceToPlayer(*this) < kAttackRange) {
    PlayWithoutRestart(*MomAnimation, "attack");
    MomAnimation->SetSpeed("attack", AnimSpeed);
    seeplayer = true;
    Invoke("Attack", MomAnimation->ClipLength("attack"));
    StartSequence("DecreaseHealthOverTime", DecreaseHealthOverTime());
    isAttacking = true;
  } else {
    isAttacking = false;
    StopSequence("DecreaseHealthOverTime");
    yenidenYolSecmeBeklemeMin = 2;
    yenidenYolSecmeBeklemeMax = 5;
  }
}

template class Hunter<EnemyAIMom>;
