#pragma once
// The steps both hunters share, written once: EnemyAIMom (the mother) and
// EnemyAIVorna (the old woman) keep their own fields in their own order and pass
// their HunterTwin table of what differs. Each hunter befriends HunterCore.
#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/Hunter.h"
#include "game/enemies/HunterTwin.h"
#include "game/enemies/Waypoints.h"

// Below this motion (m/s) a hunter counts as standing; within kClose metres of the
// player no walk or idle clip is started (the mother's attack clip plays there).
constexpr float kStanding = 0.1f;
constexpr float kClose = 2.5f;
// The old woman forgets a noise, and walks on after an idle wait, only while still
// moving faster than this (m/s).
constexpr float kStillWalking = 1.0f;
// LostPlayer lowers the chase flag beyond this many metres.
constexpr float kLostDistance = 15.0f;
// Seconds from a stopped patrol to the fresh one ("Again").
constexpr float kPatrolRestart = 0.3f;

template <class Self>
struct HunterCore {
  using Twin = HunterTwin<Self>;

  static float DistanceToPlayer(const Self& h) {
    return Distance(h.transform().position(), h.oyuncu->position());
  }
  static float Motion(const Self& h) { return h.navMeshAgent->velocity().Length(); }

  static void Start(Self& h, const Twin& t) {
    if (t.onCreation) t.onCreation(h);
    h.initialHeadRotation = h.headTransform->rotation();
    h.navMeshAgent = h.template GetComponent<ash::NavMeshAgent>();
    h.sonHedef = PickRandomWaypoint(h.world(), h.hedefNoktalari);
    if (t.walksAtOnce) h.NewNav();  // draws again and makes it the destination
    h.StartSequence("YolculukKontrol", h.YolculukKontrol());
  }

  static void Update(Self& h, const Twin& t) {
    if (t.frameStart) t.frameStart(h);
    float v = Motion(h);
    float d = DistanceToPlayer(h);
    bool chasing = h.*t.chaseFlag;
    bool hurried = t.hurried ? t.hurried(h) : chasing;
    t.indicators(h, hurried);
    // Speeds and the walk clip only while moving and not at the player.
    if (v > kStanding && d > kClose) {
      h.MomAnimation->CrossFade("Walk");
      const Gait& g = hurried ? t.chase[DifficultyRow(DifficultyLevel(h.world()))] : t.patrol;
      h.MomAnimation->SetSpeed("Walk", g.walkClipSpeed);
      h.navMeshAgent->speed = g.agentSpeed;
    } else if (v < kStanding && d > kClose) {
      h.MomAnimation->CrossFade("idle");
    }
    if (chasing) {
      h.headTransform->LookAt(h.cameraTransform->position(), ash::Vec3::Up());
      h.navMeshAgent->SetDestination(h.oyuncu->position());
    } else if (t.headAtRest) {
      t.headAtRest(h);
    }
    h.DoorProbe();
  }

  // One step per frame; an arrival idles for a random wait first.
  static ash::Sequence Patrol(Self& h, const Twin& t) {
    for (;;) {
      if (h.navMeshAgent->remainingDistance() <= h.navMeshAgent->stoppingDistance && !(h.*t.chaseFlag)) {
        if (t.beforeIdle) t.beforeIdle(h);
        h.sonHedef = PickRandomWaypoint(h.world(), h.hedefNoktalari);
        h.MomAnimation->CrossFade("idle");
        h.IdleTime = true;
        co_await ash::Wait{
            h.world().random().Range(h.yenidenYolSecmeBeklemeMin, h.yenidenYolSecmeBeklemeMax)};
        if (!t.walksOnOnlyWhileMoving || Motion(h) > kStillWalking)
          h.navMeshAgent->SetDestination(h.sonHedef->position());
      }
      // The approach glance.
      if (h.IdleTime && DistanceToPlayer(h) < h.yaklasmaMesafesi) {
        h.headTransform->LookAt(h.cameraTransform->position(), ash::Vec3::Up());
        h.yenidenYolSecmeBeklemeMin = 0;
        h.yenidenYolSecmeBeklemeMax = 0;
        h.IdleTime = false;
        // This step still finishes; the fresh sequence starts kPatrolRestart later.
        h.StopSequence("YolculukKontrol");
        h.StartYolculukKontrolCoroutine();
      }
      if (t.attackCheck) t.attackCheck(h);
      if (DistanceToPlayer(h) < t.proximity) h.*t.chaseFlag = true;
      co_await ash::NextFrame{};
    }
  }

  static void NewNav(Self& h) {
    h.sonHedef = PickRandomWaypoint(h.world(), h.hedefNoktalari);
    h.navMeshAgent->SetDestination(h.sonHedef->position());
  }
  static void Again(Self& h) { h.StartSequence("YolculukKontrol", h.YolculukKontrol()); }
  static void StartPatrolLater(Self& h) { h.Invoke("Again", kPatrolRestart); }
  static void LostPlayer(Self& h, const Twin& t) {
    if (h.*t.chaseFlag && DistanceToPlayer(h) > kLostDistance) h.*t.chaseFlag = false;
  }
};

template <class Self>
void Hunter<Self>::NewNav() {
  HunterCore<Self>::NewNav(static_cast<Self&>(*this));
}
template <class Self>
ash::Sequence Hunter<Self>::YolculukKontrol() {
  return HunterCore<Self>::Patrol(static_cast<Self&>(*this), Self::kTwin);
}
template <class Self>
void Hunter<Self>::Again() {
  HunterCore<Self>::Again(static_cast<Self&>(*this));
}
template <class Self>
void Hunter<Self>::StartYolculukKontrolCoroutine() {
  HunterCore<Self>::StartPatrolLater(static_cast<Self&>(*this));
}
template <class Self>
void Hunter<Self>::LostPlayer() {
  HunterCore<Self>::LostPlayer(static_cast<Self&>(*this), Self::kTwin);
}
template <class Self>
void Hunter<Self>::Start() {
  HunterCore<Self>::Start(static_cast<Self&>(*this), Self::kTwin);
}
template <class Self>
void Hunter<Self>::Update() {
  HunterCore<Self>::Update(static_cast<Self&>(*this), Self::kTwin);
}
