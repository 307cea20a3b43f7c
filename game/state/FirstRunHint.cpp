/*
 * Shows a hint until its countdown runs out or Dismiss is called, and stores that in the
 * preferences so that the next Start hides it.
 */
#include "game/state/FirstRunHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

using namespace ash;

void FirstRunHint::Describe(ash::TypeBuilder<FirstRunHint>& t) {
  t.Field("Hint", &FirstRunHint::Hint);
  t.Field("seconds", &FirstRunHint::seconds);
  t.Operation("Dismiss", &FirstRunHint::Dismiss);
}

void FirstRunHint::Start() {
  const bool seen = world().prefs().GetInt(kKey, 0) == 1;
  Hint->SetActive(!seen);
  left_ = seconds;
}

void FirstRunHint::Update() {
  // Once hidden, the countdown stops, so Dismiss does not run again each frame.
  if (!Hint->activeSelf()) return;
  left_ -= world().time().deltaTime;
  if (left_ <= 0) Dismiss();
}

void FirstRunHint::Dismiss() {
  Hint->SetActive(false);
  PreferenceStore& prefs = world().prefs();
  // A repeated dismissal skips the file write.
  if (prefs.GetInt(kKey, 0) == 1) return;
  prefs.SetInt(kKey, 1);
  prefs.Save();
}
