/*
 * Runs the end of the game in two stages. OpenCoffin sets coffinOpened once the ray hits the
 * coffin and the key picture is the full-set one; the trigger volume ignores the player until
 * then. Entering it afterwards starts the timed End sequence, which finishes by loading the menu.
 */
#include "game/house/EndTrigger.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFieldTraits.h"
#include "game/house/KistKeyCounter.h"
#include "game/house/openable/InteractionRay.h"

using namespace ash;

void EndTrigger::Describe(ash::TypeBuilder<EndTrigger>& t) {
  t.Field("Camera", &EndTrigger::Camera);
  t.Field("Enemy", &EndTrigger::Enemy);
  t.Field("UI", &EndTrigger::UI);
  t.Field("End1", &EndTrigger::End1);
  t.Field("Coffin", &EndTrigger::Coffin);
  t.Field("Keys", &EndTrigger::Keys);
  t.Field("KeySprite", &EndTrigger::KeySprite);
  t.Field("GameController", &EndTrigger::GameController);
  t.Field("NosEye1", &EndTrigger::NosEye1);
  t.Field("NosEye2", &EndTrigger::NosEye2);
  t.Field("EndText", &EndTrigger::EndText);
  t.Field("coffinOpened", &EndTrigger::coffinOpened);
  t.Operation("OpenCoffin", &EndTrigger::OpenCoffin);
  t.Sequence("End", &EndTrigger::End);
}

// The full set is recognised by comparing pictures, not by reading AllKeys, so KeySprite must be
// the same sprite that the counter shows for a full set.
bool EndTrigger::Unlocks() const {
  RaycastHit hit;
  if (!CastInteractionRay(*Camera, LayerMask::DefaultRaycast(), hit)) return false;
  if (&hit.gameObject() != &Coffin->gameObject()) return false;
  // An unset KeySprite is reported here; otherwise it would compare equal to an empty count
  // picture and unlock the coffin.
  if (!KeySprite) throw MissingReferenceError("KeySprite");
  return Keys->sprite == KeySprite;
}

bool EndTrigger::WouldAct(std::string_view operation) const { return operation == "OpenCoffin" && Unlocks(); }

void EndTrigger::OpenCoffin() {
  if (!Unlocks()) return;
  coffinOpened = true;
  // The counter's next Update shows Keys[0] again, so with a different picture there Unlocks stops
  // holding and a repeated press does nothing.
  GameController->AllKeys = 0;
  Coffin->Play("KistLockOpenNy");
}

void EndTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !coffinOpened) return;
  StartSequence("End", End());
  // Walking in again during the ending finds the enemies gone already: no fault. An
  // entry never set still is one.
  for (const Ref<GameObject>& enemy : Enemy)
    if (!enemy.RawHandle() || enemy) world().Destroy(enemy.Require());
}

Sequence EndTrigger::End() {
  End1->SetActive(true);
  for (const Ref<GameObject>& shown : UI) shown->SetActive(false);
  // The waits add up: eyes at 8 s, text at 11 s, menu at 13 s.
  co_await Wait{8};
  NosEye1->Play("NosEye");
  NosEye2->Play("NosEye2");
  co_await Wait{3};
  EndText->SetActive(true);
  co_await Wait{2};
  // Like the pause screen's way out: the menu must not inherit a stopped clock.
  world().SetTimeScale(1);
  world().LoadScene("Menu");
}
