/*
 * Turns the two hunters' sight flags into one level between 0 and 1, from which volume and pitch
 * both follow. Start finds the source; without one it logs an error and Update does nothing.
 * Update moves the level first, then sets the sound, then starts or stops it.
 */
#include "game/atmosphere/Heartbeat.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"

using namespace ash;

void Heartbeat::Describe(ash::TypeBuilder<Heartbeat>& t) {
  t.Field("Mom", &Heartbeat::Mom);
  t.Field("Vorna", &Heartbeat::Vorna);
  t.Field("riseSeconds", &Heartbeat::riseSeconds);
  t.Field("fallSeconds", &Heartbeat::fallSeconds);
  t.Field("maxVolume", &Heartbeat::maxVolume);
  t.Field("maxPitch", &Heartbeat::maxPitch);
}

void Heartbeat::Start() {
  source_ = GetComponent<AudioSource>();
  if (!source_) Log::Error(Str("Heartbeat on '", gameObject().Path(), "': no AudioSource on the object"));
}

void Heartbeat::Update() {
  if (!source_) return;
  const bool seen = (Mom && Mom->seeplayer) || (Vorna && Vorna->seeplayer4);
  const float dt = world().time().deltaTime;
  // The floor of 1e-3 s keeps a zero duration from dividing by zero. With the defaults, a frame of
  // 0.02 s adds 0.008 while seen and takes off 0.0025 after.
  level_ = seen ? std::min(1.0f, level_ + dt / std::max(riseSeconds, 1e-3f))
                : std::max(0.0f, level_ - dt / std::max(fallSeconds, 1e-3f));
  source_->volume = maxVolume * level_;
  // At level 0.5 with the defaults the volume is 0.45 and the pitch 1 + 0.7 * 0.5 = 1.35.
  source_->pitch = 1 + (maxPitch - 1) * level_;
  // The level is clamped to exactly 0 above, which is what lets the equality test below stop the
  // source.
  if (level_ > 0 && !source_->isPlaying() && source_->IsActiveAndEnabled()) {
    source_->loop = true;
    source_->Play();
  } else if (level_ == 0 && source_->isPlaying()) {
    source_->Stop();
  }
}
