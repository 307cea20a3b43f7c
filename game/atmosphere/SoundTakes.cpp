/*
 * Steps through playing, pausing and drawing by means of wasPlaying_ and wait_. While the source
 * plays, Update only notes it; the first Update after the end draws a pause, which is counted down
 * before a new take is chosen and started. With nothing playing at first, the first take comes
 * without a pause.
 */
#include "game/atmosphere/SoundTakes.h"

#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace ash;

void SoundTakes::Describe(ash::TypeBuilder<SoundTakes>& t) {
  t.Field("takes", &SoundTakes::takes);
  t.Field("pitchSpread", &SoundTakes::pitchSpread);
  t.Field("pauseMin", &SoundTakes::pauseMin);
  t.Field("pauseMax", &SoundTakes::pauseMax);
}

void SoundTakes::Start() {
  source_ = GetComponent<AudioSource>();
  if (!source_) Log::Error(Str("SoundTakes on '", gameObject().Path(), "': no AudioSource on the object"));
}

void SoundTakes::Update() {
  if (!source_ || takes.empty() || !source_->IsActiveAndEnabled()) return;
  if (source_->isPlaying()) {
    wasPlaying_ = true;
    return;
  }
  if (wasPlaying_) {
    wasPlaying_ = false;
    // The inner max keeps the range in order: a pauseMax below pauseMin gives a pause of pauseMin.
    wait_ = world().GetSystem<AudioSystem>()->random().Range(pauseMin, std::max(pauseMin, pauseMax));
  }
  if (wait_ > 0) {
    wait_ -= world().time().deltaTime;
    return;
  }
  const int n = int(takes.size());
  int pick = world().GetSystem<AudioSystem>()->random().Range(0, n > 1 ? n - 1 : 1);
  // The draw covers one number fewer than there are takes, and results from last_ on move up by
  // one: with 5 takes and last_ = 2, the draws 0, 1, 2, 3 become 0, 1, 3, 4.
  if (n > 1 && pick >= last_ && last_ >= 0) ++pick;  // any take but the last one
  last_ = pick;
  source_->clip = takes[size_t(pick)];
  source_->pitch = 1 + world().GetSystem<AudioSystem>()->random().Range(-pitchSpread, pitchSpread);
  source_->Play();
  // Set here already, so that a take too short to be seen playing by the next Update is still
  // followed by a pause.
  wasPlaying_ = true;
}
