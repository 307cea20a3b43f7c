#include "game/atmosphere/AmbientSounds.h"

#include <algorithm>

#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace ash;

void AmbientSounds::Describe(ash::TypeBuilder<AmbientSounds>& t) {
  t.Field("clips", &AmbientSounds::clips);
  t.Field("spots", &AmbientSounds::spots);
  t.Field("minInterval", &AmbientSounds::minInterval);
  t.Field("maxInterval", &AmbientSounds::maxInterval);
  t.Field("minVolume", &AmbientSounds::minVolume);
  t.Field("maxVolume", &AmbientSounds::maxVolume);
  t.Field("pitchSpread", &AmbientSounds::pitchSpread);
}

void AmbientSounds::Start() {
  source_ = GetComponent<AudioSource>();
  if (!source_) Log::Error(Str("AmbientSounds on '", gameObject().Path(), "': no AudioSource on the object"));
  Schedule();
}

void AmbientSounds::Schedule() {
  wait_ = world().GetSystem<AudioSystem>()->random().Range(std::max(0.1f, minInterval),
                                                           std::max(minInterval, maxInterval));
}

void AmbientSounds::Update() {
  if (!source_ || clips.empty()) return;
  wait_ -= world().time().deltaTime;
  if (wait_ > 0) return;
  Schedule();
  Random& rng = world().GetSystem<AudioSystem>()->random();
  if (!spots.empty()) {
    const auto& spot = spots[size_t(rng.Range(0, int(spots.size())))];
    if (spot) transform().SetPosition(spot->transform().position());
  }
  source_->clip = clips[size_t(rng.Range(0, int(clips.size())))];
  source_->volume = rng.Range(std::min(minVolume, maxVolume), std::max(minVolume, maxVolume));
  source_->pitch = 1 + rng.Range(-pitchSpread, pitchSpread);
  source_->Play();
}
