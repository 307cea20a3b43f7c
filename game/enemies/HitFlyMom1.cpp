/*
 * Strikes the player at the moment he enters a trigger volume, in one of two ways chosen by isBat.
 * A plain volume subtracts one blow on the spot. A killing volume runs KillingStrike, which stops
 * both sides at once and schedules Die by name, and Die later takes the remaining health. The
 * member Died belongs to this volume and marks that its strike has begun; Health has a Died of its
 * own, tested first.
 */
#include "game/enemies/HitFlyMom1.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/enemies/Blow.h"
#include "game/enemies/EnemyAIVorna.h"
#include "game/enemies/Health.h"
#include "game/enemies/RequiredPart.h"
#include "game/player/DropItems.h"
#include "game/player/FirstPersonController.h"

using namespace ash;

namespace {
constexpr float kDieAfter = 0.88f;  // s from the strike to health 0
constexpr float kStrikeFov = 45;    // degrees the camera's field of view steps toward
constexpr float kFovRate = 15;      // fraction of the way per second of frame time
}  // namespace

void HitFlyMom1::Describe(ash::TypeBuilder<HitFlyMom1>& t) {
  using C = HitFlyMom1;
  t.Field("GameController", &C::GameController);
  t.Field("Shake", &C::Shake);
  t.Field("Vorna", &C::Vorna);
  t.Field("Ilvane", &C::Ilvane);
  t.Field("VornaAnim", &C::VornaAnim);
  t.Field("UI", &C::UI);
  t.Field("Player", &C::Player);
  t.Field("isBat", &C::isBat);
  t.Field("Damage1", &C::Damage1);
  t.Field("Damage2", &C::Damage2);
  t.Field("Damage3", &C::Damage3);
  t.Field("Damage4", &C::Damage4);
  t.Field("Damage5", &C::Damage5);
  t.Field("Hit", &C::Hit);
  t.Field("Jumpscare", &C::Jumpscare);
  t.Field("Look", &C::Look);
  t.Field("ShakeName", &C::ShakeName);
  t.Field("Died", &C::Died);
  // Registered under the same name that KillingStrike passes to Invoke.
  t.Operation("Die", &C::Die);
}

void HitFlyMom1::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  Health& health = HealthOn(*GameController);
  // A player already dead (by the mother or the stalker) is struck no more.
  if (health.Died) return;
  if (isBat) {
    // Health stays above 0 until Die runs, so this volume's own Died is what stops a second entry
    // in that gap from striking again. Unseen, the player takes no plain blow here either.
    if (Vorna->isPlayerVisible && !Died) KillingStrike();
    return;
  }
  if (auto* sound = GetComponent<AudioSource>()) sound->Play();
  Shake->Play(ShakeName);
  health.currentHealth -= BlowDamage(world(), Damage1, Damage2, Damage3, Damage4);
}

void HitFlyMom1::KillingStrike() {
  GameObject* controller = world().Find("GameController");
  if (!controller) throw MissingReferenceError("scene object \"GameController\"");
  // Comes before Died is set: if the object or its DropItems is missing, the throw leaves the
  // strike unstarted and a later entry can try again.
  RequiredPart<DropItems>(*controller, "DropItems on \"GameController\"").DropObject();
  Died = true;
  // An entry whose object is gone has nothing left to hide; stopping here would leave
  // the strike half done with no way to die.
  for (const Ref<GameObject>& ui : UI)
    if (GameObject* o = ui.Get()) o->SetActive(false);
  HealthOn(*GameController).VornaKilled = true;
  AudioSource& voice = RequiredPart<AudioSource>(gameObject(), "the old woman's AudioSource");
  voice.clip = Jumpscare;
  voice.Play();
  world().Destroy(&*Ilvane);
  VornaAnim->Play("Hit");
  auto& fpc = RequiredPart<FirstPersonController>(*Player, "Player's FirstPersonController");
  fpc.speed = 0;
  fpc.Sidespeed = 0;
  fpc.isWalkingAnim = false;
  fpc.SetEnabled(false);
  // With the AI disabled, its patrol sequence skips its steps and sets no new destination. The
  // agent is a separate component, so its speed is zeroed as well.
  RequiredPart<EnemyAIVorna>(gameObject(), "EnemyAIVorna on the old woman").SetEnabled(false);
  RequiredPart<NavMeshAgent>(gameObject(), "the old woman's NavMeshAgent").speed = 0;
  Camera* main = Camera::Main(world());
  if (!main) throw MissingReferenceError("main camera");
  main->transform().LookAt(Look->position());
  // One step per strike, not a running zoom: a 0.02 s frame gives t = 0.3 and takes 60 degrees to
  // 55.5. The clamp keeps a frame longer than 1/15 s from overshooting 45.
  const float t = std::clamp(DeltaTime() * kFovRate, 0.0f, 1.0f);
  main->fieldOfView += (kStrikeFov - main->fieldOfView) * t;
  Invoke("Die", kDieAfter);
}

void HitFlyMom1::Die() {
  // The sound is optional here, so health drops to 0 even without a source.
  if (auto* voice = GetComponent<AudioSource>()) {
    voice->clip = Hit;
    voice->Play();
  }
  HealthOn(*GameController).currentHealth = 0;
}
