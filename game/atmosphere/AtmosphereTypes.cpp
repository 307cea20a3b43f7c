/*
 * Ties each component class of this folder to its ash::Behaviour base and to the string by which a
 * scene names it, so that the registry can resolve the name.
 */
#include "game/atmosphere/AtmosphereTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/atmosphere/AmbientSounds.h"
#include "game/atmosphere/ChangeMusicNightmare.h"
#include "game/atmosphere/ChangeNightmareTextures.h"
#include "game/atmosphere/ChangeTexturesNightmare.h"
#include "game/atmosphere/CustomSkinnedMeshRenderer.h"
#include "game/atmosphere/FadeMusics.h"
#include "game/atmosphere/Heartbeat.h"
#include "game/atmosphere/LoadDarker.h"
#include "game/atmosphere/NightmareController.h"
#include "game/atmosphere/NightmareEffect.h"
#include "game/atmosphere/SoundTakes.h"

// The string, not the class name, is what a scene has to match: if a class is renamed, its string
// must stay.
void RegisterAtmosphereTypes(ash::TypeRegistry& t) {
  t.Add<NightmareController, ash::Behaviour>("NightmareController");
  t.Add<NightmareEffect, ash::Behaviour>("NightmareEffect");
  // Not to be confused with the next type: this one swaps up to three materials, the next only the
  // first.
  t.Add<ChangeTexturesNightmare, ash::Behaviour>("ChangeTexturesNightmare");
  t.Add<ChangeNightmareTextures, ash::Behaviour>("ChangeNightmareTextures");
  t.Add<ChangeMusicNightmare, ash::Behaviour>("ChangeMusicNightmare");
  t.Add<FadeMusics, ash::Behaviour>("FadeMusics");
  t.Add<LoadDarker, ash::Behaviour>("LoadDarker");
  t.Add<CustomSkinnedMeshRenderer, ash::Behaviour>("CustomSkinnedMeshRenderer");
  t.Add<AmbientSounds, ash::Behaviour>("AmbientSounds");
  t.Add<Heartbeat, ash::Behaviour>("Heartbeat");
  t.Add<SoundTakes, ash::Behaviour>("SoundTakes");
}
