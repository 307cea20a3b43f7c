#include "engine/audio/AudioSource.h"

#include "engine/core/TypeRegistry.h"

namespace ash {

void AudioSource::Play() {}
void AudioSource::Stop() {}
void AudioSource::OnEnable() {}
void AudioSource::OnDisable() {}
void AudioSource::OnDestroy() {}

ASH_COMPONENT(AudioSource, ash::Behaviour) {
  t.Field("clip", &AudioSource::clip);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("loop", &AudioSource::loop);
  t.Field("volume", &AudioSource::volume);
  t.Field("spatial", &AudioSource::spatial);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Operation("Play", &AudioSource::Play);
  t.Operation("Stop", &AudioSource::Stop);
}

}  // namespace ash
