/*
 * Strikes the player on a timer for as long as he stays inside a trigger volume. The collider
 * callbacks only keep isTouchTrigger up to date, while the Control sequence, started from Start,
 * wakes after each period and calls Look, which tests the flags and deals the blow. The flag is
 * the one link between the two, so a contact that begins and ends between two wakings costs
 * nothing.
 */
#include "game/enemies/HitFlyMom.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Blow.h"
#include "game/enemies/Difficulty.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/Health.h"

using namespace ash;

namespace {
// Seconds between blows by difficulty level 1..4.
constexpr float kPeriod[4] = {0.5f, 0.35f, 0.27f, 0.25f};
}  // namespace

void HitFlyMom::Describe(ash::TypeBuilder<HitFlyMom>& t) {
  using C = HitFlyMom;
  t.Field("GameController", &C::GameController);
  t.Field("Shake", &C::Shake);
  t.Field("Vorna", &C::Vorna);
  t.Field("VornaReal", &C::VornaReal);
  t.Field("isBat", &C::isBat);
  t.Field("isBatVorna", &C::isBatVorna);
  t.Field("Damage1", &C::Damage1);
  t.Field("Damage2", &C::Damage2);
  t.Field("Damage3", &C::Damage3);
  t.Field("Damage4", &C::Damage4);
  t.Field("Damage5", &C::Damage5);
  t.Field("ShakeName", &C::ShakeName);
  t.Field("Wait", &C::Wait);
  t.Field("isTouchTrigger", &C::isTouchTrigger);
  t.Operation("Look", &C::Look);
  t.Sequence("Control", &C::Control);
}

void HitFlyMom::Start() { StartSequence("Control", Control()); }

Sequence HitFlyMom::Control() {
  for (;;) {
    // Read again on each turn, so a changed difficulty counts from the next wait on, and a value
    // set in the scene is overwritten. Level 3, for example, waits 0.27 s.
    Wait = kPeriod[DifficultyRow(DifficultyLevel(world()))];
    co_await ash::Wait{Wait};
    // A failing blow is logged and the next one comes on time.
    world().SafeCall(*this, "Look", [this] { Look(); });
  }
}

void HitFlyMom::Look() {
  if (!isTouchTrigger || !isBat) return;
  Health& health = HealthOn(*GameController);
  // The body she keeps hitting is past the game over: no shake, no sound, no blow.
  if (health.Died) return;
  Shake->Play(ShakeName);
  if (auto* sound = GetComponent<AudioSource>()) sound->Play();
  // Not clamped here: 5 health less a blow of 7.5 leaves -2.5.
  health.currentHealth -= BlowDamage(world(), Damage1, Damage2, Damage3, Damage4);
}

void HitFlyMom::OnTriggerStay(Collider& other) { isTouchTrigger = other.gameObject().CompareTag("Player"); }

// The tag test keeps another collider's exit from ending the player's contact.
void HitFlyMom::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player")) isTouchTrigger = false;
}
