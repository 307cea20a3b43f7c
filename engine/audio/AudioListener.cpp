/*
 * Registers the listener with the world's AudioSystem while enabled; in a world without one, both
 * calls do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace ash {

void AudioListener::OnEnable() {
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->Add(*this);
}

void AudioListener::OnDisable() {
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->Remove(*this);
}

}  // namespace ash
