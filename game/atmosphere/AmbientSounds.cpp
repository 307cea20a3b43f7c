/*
 * Plays randomly chosen clips at random intervals, varying volume, pitch and, if set up for it,
 * place. Start finds the AudioSource and sets the first wait. Update counts wait_ down and, when
 * it runs out, draws the next wait, moves the object and starts the source. The random numbers
 * come from the audio system's generator.
 */
#include "game/atmosphere/AmbientSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioListener.h"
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
  t.Field("nearMin", &AmbientSounds::nearMin);
  t.Field("nearMax", &AmbientSounds::nearMax);
  t.Field("nearRise", &AmbientSounds::nearRise);
  t.Field("firstDelay", &AmbientSounds::firstDelay);
}

void AmbientSounds::Start() {
  source_ = GetComponent<AudioSource>();
  if (!source_) Log::Error(Str("AmbientSounds on '", gameObject().Path(), "': no AudioSource on the object"));
  Schedule();
  // Replaces the wait Schedule has just set: a firstDelay of 10 gives a first wait between 5 and
  // 10.
  if (firstDelay > 0) wait_ = world().GetSystem<AudioSystem>()->random().Range(firstDelay / 2, firstDelay);
}

void AmbientSounds::PlaceNearListener(Random& rng) {
  const AudioListener* ear = world().GetSystem<AudioSystem>()->listener();
  // Without a listener the object stays where it is and the clip plays from there.
  if (!ear) return;
  const float angle = rng.Range(0.0f, 6.2831853f);
  // Update calls this only with nearMax above 0, so the bounds stay in order: nearMin 5 with
  // nearMax 3 gives exactly 5, and a negative nearMin counts as 0.
  const float distance = rng.Range(std::max(0.0f, nearMin), std::max(nearMin, nearMax));
  const float rise = rng.Range(-nearRise, nearRise);
  const Vec3 at = ear->transform().position();
  // The angle turns in the level x/z plane, so distance is measured along the ground and height
  // changes by rise alone.
  transform().SetPosition(
      {at.x + distance * std::cos(angle), at.y + rise, at.z + distance * std::sin(angle)});
}

void AmbientSounds::Schedule() {
  wait_ = world().GetSystem<AudioSystem>()->random().Range(std::max(0.1f, minInterval),
                                                           std::max(minInterval, maxInterval));
}

void AmbientSounds::Update() {
  if (!source_ || clips.empty()) return;
  wait_ -= world().time().deltaTime;
  if (wait_ > 0) return;
  // The next wait runs from the start of this sound, not its end, and any time overshot below zero
  // is dropped.
  Schedule();
  Random& rng = world().GetSystem<AudioSystem>()->random();
  // Placing near the listener takes precedence; spots are used only when nearMax is 0 or less.
  if (nearMax > 0) {
    PlaceNearListener(rng);
  } else if (!spots.empty()) {
    // Relies on the integer Range leaving out its upper bound, as does the clip choice below. An
    // empty spot leaves the object in place.
    const auto& spot = spots[size_t(rng.Range(0, int(spots.size())))];
    if (spot) transform().SetPosition(spot->transform().position());
  }
  source_->clip = clips[size_t(rng.Range(0, int(clips.size())))];
  // Ordering the bounds lets minVolume and maxVolume be given either way round.
  source_->volume = rng.Range(std::min(minVolume, maxVolume), std::max(minVolume, maxVolume));
  // A pitchSpread of 0.1 gives a pitch between 0.9 and 1.1.
  source_->pitch = 1 + rng.Range(-pitchSpread, pitchSpread);
  source_->Play();
}
