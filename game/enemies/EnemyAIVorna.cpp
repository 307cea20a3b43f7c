/*
 * Supplies what the shared hunter code needs to run the old woman: the names her members are
 * registered under and a table of speeds, distances and hooks. Two flags drive the hooks. While
 * seeplayer4 or Heared is up, the hurried hook answers true; while Heared is up, frameStart also
 * keeps sending the agent to Object1. The beforeIdle hook can lower Heared again, which ends that
 * pull. Entries set to nullptr are steps that the mother has or that neither hunter needs here.
 */
#include "game/enemies/EnemyAIVorna.h"

#include "engine/anim/Animation.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Image.h"
#include "game/enemies/HunterCore.h"

using namespace ash;

// The strings are separate from the C++ identifiers: renaming a member leaves its registered name
// alone, while editing a string changes the name that lookups must use.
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
  t.Operation("BreakDoor", &EnemyAIVorna::BreakDoor);
  t.Operation("Attack", &EnemyAIVorna::Attack);
  t.Sequence("YolculukKontrol", &EnemyAIVorna::YolculukKontrol);
  t.Sequence("DecreaseHealthOverTime", &EnemyAIVorna::DecreaseHealthOverTime);
}

// What sets her apart from the mother.
const HunterTwin<EnemyAIVorna> EnemyAIVorna::kTwin{
    .chaseFlag = &EnemyAIVorna::seeplayer4,
    // Chasing, and walking to a noise.
    .chase = {{2.45f, 1.0f}, {3.85f, 1.35f}, {4.35f, 2.25f}, {5.0f, 4.05f}},
    .patrol = {1.8f, 0.85f},
    .proximity = 4.5f,
    .walksAtOnce = true,
    // Standing at a waypoint she stays there: only a noise, a sighting or NewNav moves her.
    .walksOnOnlyWhileMoving = true,
    .onCreation = nullptr,
    .frameStart =
        [](EnemyAIVorna& h) {
          // Copied from the flag on each run of the hook, so code that raises or lowers seeplayer4
          // does not have to switch Look itself.
          h.Look->SetEnabled(h.seeplayer4);
          // Before the chase step, so that the player's position wins while she chases.
          if (h.Heared) h.navMeshAgent->SetDestination(h.Object1->position());
        },
    .hurried = [](const EnemyAIVorna& h) { return h.seeplayer4 || h.Heared; },
    .indicators = [](EnemyAIVorna& h, bool hurried) { h.Arrow->SetActive(hurried); },
    // Her head is never turned back.
    .headAtRest = nullptr,
    .beforeIdle =
        [](EnemyAIVorna& h) {
          // Motion is evaluated only while a noise is pending. Lowering Heared stops frameStart
          // from setting Object1 as the destination again, and makes hurried false unless
          // seeplayer4 is still up.
          if (h.Heared && HunterCore<EnemyAIVorna>::Motion(h) > kStillWalking) h.Heared = false;
        },
    .attackCheck = nullptr,
    .doorDelay = 2.0f,
    .atDoor = [](EnemyAIVorna& h) { h.navMeshAgent->speed = 0; },
    .doorOpened = nullptr,
};

// Seam for the door behaviour that comes with the doors: the last per-frame step.
void EnemyAIVorna::DoorProbe() { HunterCore<EnemyAIVorna>::DoorProbe(*this, kTwin); }

// The header declares this instantiation extern, so other files rely on the Hunter members emitted
// here; removing the line would leave them unresolved at link time.
template class Hunter<EnemyAIVorna>;
