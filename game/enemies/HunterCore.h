#pragma once
// The steps both hunters share, written once: EnemyAIMom (the mother) and
// EnemyAIVorna (the old woman) keep their own fields in their own order and pass
// their HunterTwin table of what differs. Each hunter befriends HunterCore.
#include <algorithm>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "game/enemies/Blow.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/Health.h"
#include "game/enemies/Hunter.h"
#include "game/enemies/HunterTwin.h"
#include "game/enemies/RequiredPart.h"
#include "game/enemies/Waypoints.h"
#include "game/house/openable/OpenCloseObjects.h"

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
// The door probe's reach in metres, and the speed a hunter walks on with from a door.
constexpr float kDoorReach = 4.0f;
// How much of her path, in metres, a door must lie on to be in her way.
constexpr float kDoorPathReach = 2 * kDoorReach;
constexpr float kPastTheDoor = 2.0f;
// Attack lowers the attack flags within this many metres.
constexpr float kAttackReach = 3.5f;
// The drain: overlay alpha added per step, seconds a step holds the flags, and the
// repeating Attack it schedules (first after, then every, seconds).
constexpr float kBloodStep = 0.05f;
constexpr float kDrainHold = 1.5f;
constexpr float kAttackFirst = 3.3f, kAttackEvery = 2.0f;

// Plays the clip, or keeps it playing where it is at full weight: replayed every frame
// it would stay on its first frame. (A cross-fade of 0 is a Play, which restarts.)
inline void PlayWithoutRestart(ash::Animation& anim, const std::string& clip) {
  constexpr float kAtOnce = 1e-3f;  // seconds: within the frame
  if (anim.IsPlaying(clip))
    anim.CrossFade(clip, kAtOnce);
  else
    anim.Play(clip);
}

template <class Self>
struct HunterCore {
  using Twin = HunterTwin<Self>;

  static float DistanceToPlayer(const Self& h) {
    return Distance(h.transform().position(), h.oyuncu->position());
  }
  static float Motion(const Self& h) { return h.navMeshAgent->velocity().Length(); }

  static void Start(Self& h, const Twin& t) {
    if (t.onCreation) t.onCreation(h);
    h.state.initialHeadRotation = h.headTransform->localRotation();
    h.navMeshAgent = h.template GetComponent<ash::NavMeshAgent>();
    h.state.sonHedef = PickRandomWaypoint(h.world(), h.hedefNoktalari);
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
      // A hunter switched off (the mother at the player's death, the old woman at her
      // killing strike) is out of the hunt: no walk on, no chase raised by nearness, no
      // attack, while the sequence outlives her frame step.
      if (!h.enabled()) {
        co_await ash::NextFrame{};
        continue;
      }
      if (h.navMeshAgent->remainingDistance() <= h.navMeshAgent->stoppingDistance && !(h.*t.chaseFlag)) {
        if (t.beforeIdle) t.beforeIdle(h);
        h.state.sonHedef = PickRandomWaypoint(h.world(), h.hedefNoktalari);
        h.MomAnimation->CrossFade("idle");
        h.IdleTime = true;
        co_await ash::Wait{
            h.world().random().Range(h.yenidenYolSecmeBeklemeMin, h.yenidenYolSecmeBeklemeMax)};
        if (!h.enabled()) continue;  // switched off during the wait
        if (!t.walksOnOnlyWhileMoving || Motion(h) > kStillWalking)
          h.navMeshAgent->SetDestination(h.state.sonHedef->position());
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
    h.state.sonHedef = PickRandomWaypoint(h.world(), h.hedefNoktalari);
    h.navMeshAgent->SetDestination(h.state.sonHedef->position());
  }
  static void Again(Self& h) { h.StartSequence("YolculukKontrol", h.YolculukKontrol()); }
  static void StartPatrolLater(Self& h) { h.Invoke("Again", kPatrolRestart); }
  static void LostPlayer(Self& h, const Twin& t) {
    if (h.*t.chaseFlag && DistanceToPlayer(h) > kLostDistance) h.*t.chaseFlag = false;
  }

  // The collider her door ray meets first, within kDoorReach along MomRay.
  static ash::GameObject* DoorAhead(Self& h) {
    const ash::Transform& ray = h.MomRay->transform();
    ash::RaycastHit hit;
    if (!h.world().template GetSystem<ash::PhysicsWorld>()->Raycast(ray.position(), ray.forward(), kDoorReach,
                                                                    &hit))
      return nullptr;
    return &hit.gameObject();
  }

  // Whether her path goes through the door: in a house of many doors the ray also meets
  // doors at the end of a corridor she turns off before, or beside the goal she stops
  // at. Each leg of the path is probed at her door ray's height, for the first
  // kDoorPathReach metres; a hunter with no path goes through no door.
  static bool OnHerWay(Self& h, const ash::GameObject& door) {
    const std::vector<ash::Vec3> corners = h.navMeshAgent->corners();
    auto* physics = h.world().template GetSystem<ash::PhysicsWorld>();
    const ash::Vec3 lift{0, h.MomRay->transform().position().y - h.transform().position().y, 0};
    ash::Vec3 from = h.transform().position();
    float walked = 0;
    for (const ash::Vec3& to : corners) {
      const ash::Vec3 leg = to - from;
      const float length = leg.Length();
      if (length > 1e-3f) {
        const float reach = std::min(length, kDoorPathReach - walked);
        for (const ash::RaycastHit& hit : physics->RaycastAll(from + lift, leg / length, reach))
          if (&hit.gameObject() == &door) return true;
        walked += length;
        if (walked >= kDoorPathReach) return false;
      }
      from = to;
    }
    return false;
  }

  // The last per-frame step. While an unopened tagged door stands ahead on her way, every
  // frame stops her and schedules one more BreakDoor.
  static void DoorProbe(Self& h, const Twin& t) {
    ash::GameObject* door = DoorAhead(h);
    if (!door || !door->CompareTag("OHdoorOpen") || !OnHerWay(h, *door)) return;
    auto [entry, added] = h.state.doorStates.try_emplace(door, false);
    if (entry->second) return;
    auto* openable = door->template GetComponent<OpenCloseObjects>();
    if (!openable || openable->isBroked) return;
    h.state.NavMeshOldSpeed = h.navMeshAgent->speed;
    t.atDoor(h);
    h.StopSequence("YolculukKontrol");
    h.Invoke("BreakDoor", t.doorDelay);
    ++h.state.pendingBreakDoors;
  }

  // The first of a wait's calls that finds the door opens it; the later ones find it
  // opened. When none of them found anything to open (the player or the other hunter
  // opened it meanwhile), the last one lets her walk on as an opening would.
  static void BreakDoor(Self& h, const Twin& t) {
    h.state.pendingBreakDoors = std::max(0, h.state.pendingBreakDoors - 1);
    // Switched off at the door, she neither opens it nor walks on.
    if (!h.enabled()) {
      if (h.state.pendingBreakDoors == 0) h.state.openedThisWait = false;
      return;
    }
    bool opened = false;
    if (ash::GameObject* door = DoorAhead(h)) {
      auto entry = h.state.doorStates.find(door);
      if (entry != h.state.doorStates.end() && !entry->second) {
        RequiredPart<OpenCloseObjects>(*door, "OpenCloseObjects on the door").MomOpen();
        entry->second = true;
        opened = true;
        if (door->template GetComponent<ash::Animation>()) WalkOn(h, t);
        h.navMeshAgent->speed = kPastTheDoor;
      }
    }
    if (opened) {
      h.state.openedThisWait = true;
    } else if (h.state.pendingBreakDoors == 0 && !h.state.openedThisWait) {
      WalkOn(h, t);
      h.navMeshAgent->speed = kPastTheDoor;
    }
    if (h.state.pendingBreakDoors == 0) h.state.openedThisWait = false;
  }

  static void WalkOn(Self& h, const Twin& t) {
    if (t.doorOpened) t.doorOpened(h);
    h.StartYolculukKontrolCoroutine();
  }

  static void Attack(Self& h) {
    if (h.isAttacking && DistanceToPlayer(h) < kAttackReach) {
      h.isAttacking = false;
      h.isAttacking2 = false;
    }
  }

  // One overlay step per run that finds the attack flag up and the player alive.
  static ash::Sequence DecreaseHealthOverTime(Self& h) {
    for (;;) {
      if (!h.isAttacking) co_return;
      if (!(HealthOn(*h.GameController).currentHealth > 0)) co_return;
      h.opacity2 += kBloodStep;
      h.MomBlood->color.a = h.opacity2;
      // One repeating call is all it takes to lower the flags: more would pile up by
      // the dozen with every approach.
      if (!h.state.attackRepeating) {
        h.InvokeRepeating("Attack", kAttackFirst, kAttackEvery);
        h.state.attackRepeating = true;
      }
      co_await ash::Wait{kDrainHold};
      h.isAttacking = false;
      h.isAttacking2 = false;
    }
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
void Hunter<Self>::BreakDoor() {
  HunterCore<Self>::BreakDoor(static_cast<Self&>(*this), Self::kTwin);
}
template <class Self>
void Hunter<Self>::Attack() {
  HunterCore<Self>::Attack(static_cast<Self&>(*this));
}
template <class Self>
ash::Sequence Hunter<Self>::DecreaseHealthOverTime() {
  return HunterCore<Self>::DecreaseHealthOverTime(static_cast<Self&>(*this));
}
template <class Self>
void Hunter<Self>::Start() {
  HunterCore<Self>::Start(static_cast<Self&>(*this), Self::kTwin);
}
template <class Self>
void Hunter<Self>::Update() {
  HunterCore<Self>::Update(static_cast<Self&>(*this), Self::kTwin);
}
