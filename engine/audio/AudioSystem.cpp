#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/AlMixer.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ReverbPreset.h"
#include "engine/audio/ReverbZone.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"

namespace ash {

namespace {

// Each wall between source and ear takes half the dry sound's level and most of its
// top; less of it reaches the listener's room to ring there, and that duller too.
// Two walls or more count as two.
constexpr float kWallGain = 0.5f, kWallHf = 0.12f;
constexpr float kWallSendGain = 0.6f, kWallSendHf = 0.3f;
constexpr float kOcclusionSeconds = 0.12f;  // smoothing of the muffling as walls come and go

const Transform& RootOf(const Transform& t) {
  const Transform* r = &t;
  while (r->parent()) r = r->parent();
  return *r;
}

}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world), random_(world.options().seed ^ 0x5a0d5eedull) {
  if (!world.options().headless) {
    std::string error;
    if (Result<> mix = OpenMix(); !mix) {
      error = mix.error();
    } else if (auto device = SdlAudioDevice::Open(*mixer_); !device) {
      error = device.error();
      mixer_.reset();
    } else {
      device_ = std::move(*device);
      headphones_ = device_->headphones();
    }
    if (!device_) Log::Warning(Str("No audio device (", error, "); nothing is mixed"));
  }
  recordEvents_ = !device_;
}

AudioSystem::~AudioSystem() {
  device_.reset();  // its thread stops pulling before the mix goes
  mixer_.reset();
}

Result<> AudioSystem::OpenMix() {
  if (mixer_) return Ok();
  auto mixer = AlMixer::Open(kOutputRate, false);
  if (!mixer) return Fail(mixer.error());
  mixer_ = std::move(*mixer);
  hrtfPref_ = -1;
  return Ok();
}

Result<> AudioSystem::StartCapture() {
  if (device_) return Fail("a sound card plays this world's mix");
  if (Result<> mix = OpenMix(); !mix) return mix;
  if (!capturing_) {
    capturing_ = true;
    for (AudioSource* s : sources_)
      if (s->voice_ && s->mixVoice_ < 0) StartMixVoice(*s);
  }
  return Ok();
}

bool AudioSystem::hrtf() const { return mixer_ && mixer_->hrtf(); }

void AudioSystem::Step(FramePhase phase, World& world) {
  if (phase != FramePhase::Audio) return;
  Frame(paused_ ? 0.0f : world.time().unscaledDeltaTime, capturing_);
}

void AudioSystem::StepMainThread(float dt) { Frame(dt, false); }

// The render sits before the clocks move, so a clip's last samples are in the frame
// in which it ends.
void AudioSystem::Frame(float dt, bool render) {
  StepSlowPitch(dt);
  if (mixer_) {
    ApplyHrtfPreference();
    UpdateMix(dt);
    mixer_->Feed();
    if (render) Render(dt);
  }
  Advance(dt);
}

// Outside the mix, so a slowed clip ends on the same frame whether the mix runs or not.
void AudioSystem::StepSlowPitch(float dt) {
  const float scale = world_.time().timeScale;
  if (scale > 0 && std::isfinite(scale)) slowGoal_ = std::clamp(scale, kSlowestPitch, 1.0f);
  slowPitch_ += (slowGoal_ - slowPitch_) * (dt > 0 ? 1 - std::exp(-dt / kSlowGlideSeconds) : 0.0f);
  if (std::fabs(slowGoal_ - slowPitch_) < 1e-4f) slowPitch_ = slowGoal_;
}

float AudioSystem::PitchOf(const AudioSource& s) const { return s.pitch * (s.slows ? slowPitch_ : 1.0f); }

void AudioSystem::ApplyHrtfPreference() {
  const int pref = world_.prefs().GetInt(kHrtfKey, 0);
  if (pref == hrtfPref_) return;
  hrtfPref_ = pref;
  const bool want = pref == 1 || (pref != 2 && headphones_);
  if (mixer_->hrtf() != want && !mixer_->SetHrtf(want))
    Log::Warning(Str("Audio: head-related rendering could not be turned ", want ? "on" : "off"));
}

void AudioSystem::StartMixVoice(AudioSource& s) {
  AlMixer::Voice v;
  v.spatial = s.spatialPlay_;
  v.reverb = s.reverb;
  v.position = s.transform().position();
  v.gain = s.volume * std::clamp(s.mixGain, 0.0f, 1.0f) * (s.ducked ? duckLevel_ : 1.0f);
  v.pitch = PitchOf(s);
  v.loop = s.loop;
  v.minDistance = s.minDistance;
  v.maxDistance = s.maxDistance;
  s.mixVoice_ = mixer_->Start(s.playingClip_, v);
}

void AudioSystem::UpdateMix(float dt) {
  const AudioListener* ear = listeners_.empty() ? nullptr : listeners_.front();
  float master = world_.prefs().GetFloat(kVolumeKey, 1.0f);
  master = std::isfinite(master) ? std::clamp(master, 0.0f, 1.0f) : 1.0f;
  const ReverbPreset* room = nullptr;
  if (ear) {
    const Transform& t = ear->transform();
    mixer_->SetListener(t.position(), t.forward(), t.up(), master);
    // The smallest zone holding the listener wins, so a cupboard inside a hall is heard.
    float best = 0;
    for (const ReverbZone* z : zones_) {
      if (!z->Contains(t.position())) continue;
      const float volume = z->size.x * z->size.y * z->size.z;
      if (!room || volume < best) room = z->Preset(), best = volume;
    }
  } else {
    mixer_->SetListener({}, Vec3::Forward(), Vec3::Up(), master);
  }
  room_ = room;
  mixer_->SetRoom(room);
  mixer_->StepRoom(dt, kRoomFadeSeconds);

  float duckGoal = 1;
  for (const AudioSource* s : sources_)
    if (s->voice_) duckGoal = std::min(duckGoal, std::clamp(s->duck, 0.0f, 1.0f));
  if (duckGoal < 1) {
    duckHeld_ = duckGoal;
    duckHold_ = kDuckHoldSeconds;
  } else if (duckHold_ > 0) {
    duckHold_ -= dt;
    duckGoal = duckHeld_;
  }
  const float duckSeconds = duckGoal < duckLevel_ ? kDuckAttackSeconds : kDuckReleaseSeconds;
  duckLevel_ += (duckGoal - duckLevel_) * (dt > 0 ? 1 - std::exp(-dt / duckSeconds) : 0.0f);
  if (std::fabs(duckGoal - duckLevel_) < 1e-4f) duckLevel_ = duckGoal;

  for (AudioSource* s : sources_) {
    if (!s->voice_) continue;
    if (s->mixVoice_ < 0) {
      StartMixVoice(*s);  // started this frame, or no voice was free before
      if (s->mixVoice_ < 0) continue;
    }
    AlMixer::Voice v;
    v.spatial = s->spatialPlay_;
    v.reverb = s->reverb;
    v.position = s->transform().position();
    v.gain = s->volume * std::clamp(s->mixGain, 0.0f, 1.0f) * (s->ducked ? duckLevel_ : 1.0f);
    v.pitch = PitchOf(*s);
    v.loop = s->loop;
    v.minDistance = s->minDistance;
    v.maxDistance = s->maxDistance;
    if (s->spatialPlay_ && ear) {
      Occlude(*s, *ear, dt);
      const float walls = 2 * s->occlusion_;
      v.directGain = std::pow(kWallGain, walls);
      v.directHf = std::pow(kWallHf, walls);
      v.sendGain = std::pow(kWallSendGain, walls);
      v.sendHf = std::pow(kWallSendHf, walls);
    }
    mixer_->Update(s->mixVoice_, v);
  }
}

// Each playing source is tested about ten times a second (the tests of different
// sources fall on different frames); between tests the muffling glides to the last
// result, so a hunter stepping out of a doorway brightens over a tenth of a second.
void AudioSystem::Occlude(AudioSource& s, const AudioListener& ear, float dt) {
  const double now = world_.time().unscaledTime;
  if (now >= s.nextRay_) {
    s.nextRay_ = now + kRayPeriod;
    float walls = 0;
    if (auto* physics = world_.GetSystem<PhysicsWorld>()) {
      const Vec3 from = ear.transform().position(), to = s.transform().position();
      const Vec3 d = to - from;
      const float length = d.Length();
      if (length > 1e-3f) {
        const Transform& sourceRoot = RootOf(s.transform());
        const Transform& earRoot = RootOf(ear.transform());
        for (const RaycastHit& hit : physics->RaycastAll(from, d / length, length)) {
          const Transform& root = RootOf(hit.transform());
          if (&root == &sourceRoot || &root == &earRoot) continue;  // the speaker's own body, the player's
          if (++walls >= 2) break;
        }
      }
    }
    s.occlusionTarget_ = walls / 2;
  }
  const float k = dt > 0 ? 1 - std::exp(-dt / kOcclusionSeconds) : 0.0f;
  s.occlusion_ += (s.occlusionTarget_ - s.occlusion_) * k;
}

void AudioSystem::Render(double seconds) {
  captureSeconds_ += seconds;
  const uint64_t due = uint64_t(std::llround(captureSeconds_ * kOutputRate));
  peakLeft_ = peakRight_ = 0;
  if (due <= capturedFrames_) return;
  const size_t frames = size_t(due - capturedFrames_);
  const size_t at = captured_.size();
  captured_.resize(at + 2 * frames);
  float* out = captured_.data() + at;
  mixer_->Render(out, frames);
  for (size_t f = 0; f < frames; ++f) {
    peakLeft_ = std::max(peakLeft_, std::fabs(out[2 * f]));
    peakRight_ = std::max(peakRight_, std::fabs(out[2 * f + 1]));
  }
  capturedFrames_ = due;
}

// Clocks of the playing clips: a clip ends when its clock passes its length, the same
// frame whether the mix runs or not. With a sound card the card's own playback says.
void AudioSystem::Advance(double seconds) {
  for (AudioSource* s : sources_) {
    if (!s->voice_) continue;
    const AudioClip& clip = *s->playingClip_;
    const double length = clip.length();
    s->played_ += seconds * std::clamp(double(PitchOf(*s)), 0.1, 4.0);
    bool ended;
    if (device_ && s->mixVoice_ >= 0) {
      ended = !s->loop && mixer_->Finished(s->mixVoice_);
    } else {
      ended = !s->loop && s->played_ >= length - 0.5 / clip.sampleRate();
    }
    if (s->loop && length > 0 && s->played_ >= length) s->played_ = std::fmod(s->played_, length);
    if (!ended) continue;
    Record(AudioEvent::Kind::Ended, *s, &clip);
    if (mixer_) mixer_->Stop(s->mixVoice_);
    s->voice_ = 0;
    s->mixVoice_ = -1;
    s->played_ = 0;
    s->playingClip_.reset();
    --playing_;
  }
}

void AudioSystem::StartVoice(AudioSource& s) {
  if (s.voice_) StopVoice(s);
  s.voice_ = nextVoice_++;
  s.playingClip_ = s.clip;
  s.played_ = 0;
  s.spatialPlay_ = s.spatial && !listeners_.empty();
  s.occlusion_ = s.occlusionTarget_ = 0;
  s.nextRay_ = 0;
  s.mixVoice_ = -1;  // joins the mix in this frame's audio step
  ++playing_;
  Record(AudioEvent::Kind::Started, s, s.clip.get());
}

void AudioSystem::StopVoice(AudioSource& s, bool record) {
  if (!s.voice_) return;
  if (mixer_) mixer_->Stop(s.mixVoice_);
  if (record) Record(AudioEvent::Kind::Stopped, s, s.playingClip_.get());
  s.voice_ = 0;
  s.mixVoice_ = -1;
  s.played_ = 0;
  s.playingClip_.reset();
  --playing_;
}

void AudioSystem::Pause() {
  paused_ = true;
  if (device_) device_->SetPaused(true);
}

void AudioSystem::Resume() {
  paused_ = false;
  if (device_) device_->SetPaused(false);
}

Result<> AudioSystem::WriteCapture(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) return Fail(path + ": cannot write");
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = uint32_t(captured_.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(2);
  u32(kOutputRate);
  u32(kOutputRate * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::vector<int16_t> pcm(captured_.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(captured_[i], -1.0f, 1.0f) * 32767));
  out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
  if (!out) return Fail(path + ": write failed");
  return Ok();
}

Result<> AudioSystem::PrepareScene(World&, const std::vector<GameObject*>& roots) {
  // The staged scene is not active yet: the zones that will be are those on objects
  // active themselves under active parents, and enabled. Scene order, so the first
  // fault named is the first in the file.
  struct Walk {
    static const ReverbZone* BadZone(const GameObject& o) {
      if (!o.activeSelf()) return nullptr;
      for (const ReverbZone* z : o.GetComponents<ReverbZone>())
        if (z->enabled() && !z->Preset()) return z;
      for (const Transform* c : o.transform().children())
        if (const ReverbZone* z = BadZone(c->gameObject())) return z;
      return nullptr;
    }
  };
  for (const GameObject* root : roots)
    if (const ReverbZone* z = Walk::BadZone(*root))
      return Fail(Str(z->gameObject().Path(), ": ReverbZone.preset: unknown room '", z->preset, "' (",
                      ReverbPreset::Names(), ")"));
  return Ok();
}

void AudioSystem::Record(AudioEvent::Kind kind, const AudioSource& s, const AudioClip* clip) {
  if (!recordEvents_) return;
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
void AudioSystem::Add(ReverbZone& z) {
  if (std::find(zones_.begin(), zones_.end(), &z) == zones_.end()) zones_.push_back(&z);
}
void AudioSystem::Remove(ReverbZone& z) { std::erase(zones_, &z); }

}  // namespace ash
