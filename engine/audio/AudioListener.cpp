#include "engine/audio/AudioListener.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

void AudioListener::OnEnable() {}
void AudioListener::OnDisable() {}

ASH_COMPONENT(AudioListener, ash::Behaviour) {}

}  // namespace ash
