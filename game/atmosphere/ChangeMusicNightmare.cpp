/*
 * Keeps one audio source on the clip of the stored mode. Start finds the source, then Start and
 * each Update go through FollowStore, which picks one of the two setters. The setters share Played
 * and Played2 as a latch, so that being called every frame starts the music only when the mode
 * turns.
 */
#include "game/atmosphere/ChangeMusicNightmare.h"

#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"

using namespace ash;

void ChangeMusicNightmare::Describe(ash::TypeBuilder<ChangeMusicNightmare>& t) {
  t.Field("Normal", &ChangeMusicNightmare::Normal);
  t.Field("Nightmare", &ChangeMusicNightmare::Nightmare);
  t.Field("Menu", &ChangeMusicNightmare::Menu);
  t.Field("Played", &ChangeMusicNightmare::Played);
  t.Field("Played2", &ChangeMusicNightmare::Played2);
  t.Field("Sound", &ChangeMusicNightmare::Sound);
  t.Operation("SetNightmareTextures", &ChangeMusicNightmare::SetNightmareTextures);
  t.Operation("SetNormalTextures", &ChangeMusicNightmare::SetNormalTextures);
}

void ChangeMusicNightmare::Start() {
  Sound = GetComponent<AudioSource>();
  FollowStore();
}

void ChangeMusicNightmare::Update() { FollowStore(); }

void ChangeMusicNightmare::FollowStore() {
  PreferenceStore& prefs = world().prefs();
  // Without the key neither setter runs, and the source keeps its clip and state.
  if (!Menu || !prefs.HasKey("Nightmare")) return;
  if (prefs.GetInt("Nightmare") == 1)
    SetNightmareTextures();
  else
    SetNormalTextures();
}

void ChangeMusicNightmare::SetNightmareTextures() {
  Sound->clip = Nightmare;
  if (Played) return;
  // Clearing Played2 re-arms SetNormalTextures: from fresh flags, 1, 1, 0 in the store over three
  // frames calls Play on the first and the third.
  Played = true;
  Played2 = false;
  Sound->Play();
}

void ChangeMusicNightmare::SetNormalTextures() {
  Sound->clip = Normal;
  if (Played2) return;
  Played = false;
  Played2 = true;
  Sound->Play();
}
