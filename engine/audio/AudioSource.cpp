/*
 * Passes play and stop requests to the world's AudioSystem, which sets the voice state kept in the
 * source. Enabling registers the source and may start it; disabling stops and unregisters it. In a
 * world without an AudioSystem nothing sounds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace ash {

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning(Str("AudioSource on '", gameObject().Path(), "': cannot play while disabled or inactive"));
    return;
  }
  if (!clip) {
    Log::Warning(Str("AudioSource on '", gameObject().Path(), "': Play without a clip"));
    return;
  }
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->StartVoice(*this);
}

void AudioSource::Stop() {
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->StopVoice(*this);
}

void AudioSource::OnEnable() {
  if (auto* sys = world().GetSystem<AudioSystem>()) sys->Add(*this);
  // Testing clip here spares a source without one the warning in Play.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (auto* sys = world().GetSystem<AudioSystem>()) {
    // Removal alone would leave voice_ set and the source still counted as playing, because
    // Advance visits only registered sources.
    sys->StopVoice(*this);
    sys->Remove(*this);
  }
}

// Exposes the settings and both operations; playback state such as voice_ and played_ stays out.
void AudioSource::Describe(ash::TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("loop", &AudioSource::loop);
  t.Field("volume", &AudioSource::volume);
  t.Field("spatial", &AudioSource::spatial);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("mixGain", &AudioSource::mixGain);
  t.Field("reverb", &AudioSource::reverb);
  t.Field("duck", &AudioSource::duck);
  t.Field("ducked", &AudioSource::ducked);
  t.Field("slows", &AudioSource::slows);
  t.Operation("Play", &AudioSource::Play);
  t.Operation("Stop", &AudioSource::Stop);
}

}  // namespace ash
