#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace ash {

namespace {
constexpr int kOutputRate = 48000;
}

AudioSystem::AudioSystem(World& world) : world_(world), mixer_(std::make_unique<AudioMixer>(kOutputRate)) {
  if (!world.options().headless) {
    std::string error;
    device_ = SdlAudioDevice::Open(*mixer_, &error);
    if (!device_) Log::Warning(Str("No audio device (", error, "); sound is mixed silently"));
  }
  if (!device_) device_ = std::make_unique<NullAudioDevice>(*mixer_);
  recording_ = device_->isNull();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Step(FramePhase phase, World& world) {
  if (phase != FramePhase::Audio) return;
  UpdateSources();
  mixer_->Commit();
  device_->Advance(world.time().unscaledDeltaTime);
  CollectFinished();
}

void AudioSystem::Pause() {
  paused_ = true;
  device_->SetPaused(true);
}

void AudioSystem::Resume() {
  paused_ = false;
  device_->SetPaused(false);
}

bool AudioSystem::usingNullDevice() const { return device_->isNull(); }
int AudioSystem::sampleRate() const { return mixer_->sampleRate(); }
size_t AudioSystem::activeVoices() const { return mixer_->activeVoices(); }

float AudioSystem::lastPeakLeft() const {
  auto* null = dynamic_cast<const NullAudioDevice*>(device_.get());
  return null ? null->peakLeft() : 0.0f;
}

float AudioSystem::lastPeakRight() const {
  auto* null = dynamic_cast<const NullAudioDevice*>(device_.get());
  return null ? null->peakRight() : 0.0f;
}

// Spatial sources fade linearly from full volume at minDistance to silence at
// maxDistance, and pan by how far to the listener's right they lie: straight ahead
// both sides play at full gain, fully to one side the other side is silent.
AudioSystem::Gains AudioSystem::GainsFor(const AudioSource& s) const {
  float v = s.volume;
  Gains g{v, v};
  if (!s.spatial || listeners_.empty()) return g;
  const Transform& ear = listeners_.front()->transform();
  Vec3 offset = s.transform().position() - ear.position();
  float d = offset.Length();
  float lo = std::max(0.0f, s.minDistance), hi = std::max(lo, s.maxDistance);
  float atten = d <= lo ? 1.0f : d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo);
  Vec3 local = ear.rotation().Inverse() * offset;
  float flat = std::sqrt(local.x * local.x + local.z * local.z);
  float pan = flat > 1e-4f ? std::clamp(local.x / flat, -1.0f, 1.0f) : 0.0f;
  g.left = v * atten * std::min(1.0f, 1.0f - pan);
  g.right = v * atten * std::min(1.0f, 1.0f + pan);
  return g;
}

void AudioSystem::StartVoice(AudioSource& s) {
  if (s.voice_) StopVoice(s);
  Gains g = GainsFor(s);
  s.voice_ = nextVoice_++;
  s.playingClip_ = s.clip;
  s.sentLeft_ = g.left;
  s.sentRight_ = g.right;
  s.sentLoop_ = s.loop;
  mixer_->Start(s.voice_, s.clip, {g.left, g.right, s.loop});
  Record(AudioEvent::Kind::Started, s, s.clip.get());
}

void AudioSystem::StopVoice(AudioSource& s, bool record) {
  if (!s.voice_) return;
  mixer_->Stop(s.voice_);
  if (record) Record(AudioEvent::Kind::Stopped, s, s.playingClip_.get());
  s.voice_ = 0;
  s.playingClip_.reset();
}

void AudioSystem::UpdateSources() {
  for (AudioSource* s : sources_) {
    if (!s->voice_) continue;
    Gains g = GainsFor(*s);
    if (g.left == s->sentLeft_ && g.right == s->sentRight_ && s->loop == s->sentLoop_) continue;
    s->sentLeft_ = g.left;
    s->sentRight_ = g.right;
    s->sentLoop_ = s->loop;
    mixer_->Set(s->voice_, {g.left, g.right, s->loop});
  }
}

void AudioSystem::CollectFinished() {
  for (AudioMixer::Retired& r : mixer_->TakeRetired()) {
    if (!r.ended) continue;
    for (AudioSource* s : sources_) {
      if (s->voice_ != r.id) continue;
      Record(AudioEvent::Kind::Ended, *s, r.clip.get());
      s->voice_ = 0;
      s->playingClip_.reset();
      break;
    }
  }
}

void AudioSystem::Record(AudioEvent::Kind kind, const AudioSource& s, const AudioClip* clip) {
  if (!recording_) return;
  recorder_.Record(kind, s.gameObject().Path(), clip ? clip->name() : std::string(),
                   world_.time().frameCount);
}

void AudioSystem::Add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}
void AudioSystem::Remove(AudioSource& s) { std::erase(sources_, &s); }
void AudioSystem::Add(AudioListener& l) {
  if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}
void AudioSystem::Remove(AudioListener& l) { std::erase(listeners_, &l); }

}  // namespace ash
