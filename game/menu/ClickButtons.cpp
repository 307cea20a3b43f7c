/*
 * Answers the main menu's buttons, each with the click sound first. Start must have found the
 * audio source before a button is used.
 */
#include "game/menu/ClickButtons.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace ash;

void ClickButtons::Describe(ash::TypeBuilder<ClickButtons>& t) {
  t.Field("SoundEffect", &ClickButtons::SoundEffect);
  t.Field("Loading", &ClickButtons::Loading);
  t.Operation("ClickSound", &ClickButtons::ClickSound);
  t.Operation("Quit", &ClickButtons::Quit);
  t.Operation("Contunie", &ClickButtons::Contunie);
}

void ClickButtons::Start() { SoundEffect = GetComponent<AudioSource>(); }

void ClickButtons::ClickSound() { SoundEffect->Play(); }

void ClickButtons::Quit() {
  SoundEffect->Play();
  world().Quit();
}

void ClickButtons::Contunie() {
  SoundEffect->Play();
  // Shown before the load is requested, so the screen is already up when loading begins.
  Loading->SetActive(true);
  // Replaces whatever time scale is in force, so the house starts at normal speed.
  world().SetTimeScale(1);
  world().LoadScene("Scene1");
}
