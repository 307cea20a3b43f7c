/*
 * Counts the player's colliders inside the trigger, so the sign stays up from the first entry
 * until the last exit.
 */
#include "game/enemies/HiddenSign.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

using namespace ash;

void HiddenSign::Describe(ash::TypeBuilder<HiddenSign>& t) { t.Field("Sign", &HiddenSign::Sign); }

void HiddenSign::OnTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != "Player") return;
  ++inside_;
  Sign->SetActive(true);
}

void HiddenSign::OnTriggerExit(Collider& other) {
  // An exit without a counted entry is ignored, which keeps the count from going negative.
  if (other.gameObject().tag() != "Player" || inside_ == 0) return;
  if (--inside_ == 0) Sign->SetActive(false);
}
