/*
 * Mixes voices through an OpenAL Soft loopback device, which renders into the caller's buffer
 * instead of playing to hardware. Start takes a slot and returns its index as the handle for
 * Update, Stop and Finished; the slot's source and filters are kept for later voices. Short clips
 * play from cached shared buffers, long ones from a small queue that Feed must refill regularly.
 * Feed also frees stopped slots, and StepRoom moves the reverb fade on. Render mixes, limits and
 * applies the pause fade. Calls that use the AL context bind it first.
 */
#include "engine/audio/AlMixer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/ReverbPreset.h"

namespace ash {

namespace {

// Sources are created on demand up to this count; beyond it Start returns -1.
constexpr size_t kMaxVoices = 64;
// Clips longer than this (music, the room tone, wind) are fed to OpenAL in chunks
// rather than as one buffer.
constexpr double kStreamSeconds = 5;
constexpr size_t kStreamChunk = 8192;  // clip frames per queued buffer
// Four chunks of 8192 frames hold about 0.68 s at 48 kHz, or 0.17 s at pitch 4. Feed has to come
// round sooner than that or the stream runs dry.
constexpr size_t kStreamBuffers = 4;
constexpr float kLimiterReleaseSeconds = 0.04f;  // back to full gain
// A stopped voice fades to silence over the next render before its source is let go,
// so a cut-off sound does not click.
constexpr int kStopFrames = 2;
// A loop starts anywhere in its wave (the one-shots' files fade in, a loop's cannot
// without a dent at every round), so the mix leads it in: its last few milliseconds,
// rising from silence, play before its first sample.
constexpr double kLoopLeadInSeconds = 0.002;

// At 44.1 kHz this gives 88 frames. A clip shorter than that is its own lead-in.
size_t LeadInFrames(const AudioClip& clip) {
  return std::min(clip.frames(), size_t(std::lround(kLoopLeadInSeconds * clip.sampleRate())));
}

// Appends clip frames [from, from + n), a mono clip doubled when asked; faded, they rise
// from 0 to just under 1 across them.
void Append(std::vector<float>& out, const AudioClip& clip, size_t from, size_t n, bool doubled, bool faded) {
  // Doubling is meant for mono input, as both callers ensure: each sample is written twice to make
  // a stereo frame. On a stereo clip it would give four values per frame.
  const size_t ch = size_t(clip.channels());
  const float* src = clip.samples().data() + from * ch;
  for (size_t i = 0; i < n; ++i) {
    // For n = 4 the weights are 0, 0.25, 0.5 and 0.75; the sample that follows is the first at
    // full level.
    const float w = faded ? float(i) / float(n) : 1.0f;
    for (size_t c = 0; c < ch; ++c) {
      out.push_back(w * src[i * ch + c]);
      if (doubled) out.push_back(w * src[i * ch + c]);
    }
  }
}

// OpenAL looks down -z in a right-handed frame; ours looks down +z, left-handed.
void ToAl(Vec3 v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Several worlds (tests) each own a context; the main thread's calls go to the one
// bound last, so every entry point binds its own first.
thread_local ALCcontext* tBound = nullptr;
// The thread's last binding is remembered, so repeated calls for one mixer cost a comparison.
void Bind(ALCcontext* c) {
  if (tBound == c) return;
  alcSetThreadContext(c);
  tBound = c;
}

}  // namespace

// When Init fails halfway, destroying m releases whatever was already opened; the destructor
// checks context and device separately for this.
Result<std::unique_ptr<AlMixer>> AlMixer::Open(int sampleRate, bool hrtf) {
  auto m = std::unique_ptr<AlMixer>(new AlMixer());
  if (Result<> init = m->Init(sampleRate, hrtf); !init) return Fail(init.error());
  return m;
}

Result<> AlMixer::Init(int sampleRate, bool hrtf) {
  auto fail = [](const char* what) -> Result<> { return Fail(std::string("OpenAL Soft: ") + what); };
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("no loopback device");
  device_ = alcLoopbackOpenDeviceSOFT(nullptr);
  if (!device_) return fail("the loopback device did not open");
  if (!alcIsRenderFormatSupportedSOFT(device_, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    return fail("no stereo float rendering at this rate");
  if (!alcIsExtensionPresent(device_, "ALC_EXT_EFX")) return fail("no EFX");
  sampleRate_ = sampleRate;
  // The limiter works in frames, so both times are scaled by the rate: a release of 0.04 s is 1920
  // frames at 48 kHz.
  limiter_.emplace(kCeiling, int(std::lround(kLookaheadSeconds * float(sampleRate))),
                   kLimiterReleaseSeconds * float(sampleRate));
  hrtfAvailable_ = alcIsExtensionPresent(device_, "ALC_SOFT_HRTF");
  // Our own limiter sits after the mix, so OpenAL's is off.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          sampleRate,
                          ALC_HRTF_SOFT,
                          hrtf && hrtfAvailable_ ? ALC_TRUE : ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT,
                          ALC_FALSE,
                          ALC_MAX_AUXILIARY_SENDS,
                          2,
                          0};
  // The attributes ask for two auxiliary sends per source, one for each room slot; Apply connects
  // them by index.
  context_ = alcCreateContext(device_, attrs);
  if (!context_) return fail("no context on the loopback device");
  Bind(context_);
  ALCint status = 0;
  // The request for HRTF may be turned down, so the state is read back from the device rather than
  // assumed.
  if (hrtfAvailable_) alcGetIntegerv(device_, ALC_HRTF_STATUS_SOFT, 1, &status);
  hrtf_ = status == ALC_HRTF_ENABLED_SOFT;
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  // Without this extension a looping buffer would repeat its lead-in every round, so BufferFor
  // then leaves the lead-in out.
  loopPoints_ = alIsExtensionPresent("AL_SOFT_loop_points");
  for (Room& r : rooms_) {
    alGenAuxiliaryEffectSlots(1, &r.slot);
    alGenEffects(1, &r.effect);
    alEffecti(r.effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    // Both rooms start silent; StepRoom raises the gain once a preset is set.
    alAuxiliaryEffectSlotf(r.slot, AL_EFFECTSLOT_GAIN, 0);
  }
  // One check covers all the AL calls above, since the first error stays recorded until it is
  // read.
  if (alGetError() != AL_NO_ERROR) return fail("no EAX reverb effect slots");
  // Start never grows the vector past this reserve, so references to slots stay valid when one is
  // added.
  slots_.reserve(kMaxVoices);
  return Ok();
}

// Sources go first, because OpenAL refuses to delete buffers and effect slots that are still in
// use. The context goes before its device.
AlMixer::~AlMixer() {
  if (context_) {
    Bind(context_);
    for (Slot& s : slots_) {
      alSourceStop(s.source);
      alSourcei(s.source, AL_BUFFER, 0);
      alDeleteSources(1, &s.source);
      alDeleteFilters(1, &s.direct);
      alDeleteFilters(1, &s.send);
      if (!s.streamBuffers.empty()) alDeleteBuffers(ALsizei(s.streamBuffers.size()), s.streamBuffers.data());
    }
    for (auto& [clip, b] : buffers_)
      for (unsigned id : b.ids)
        if (id) alDeleteBuffers(1, &id);
    for (Room& r : rooms_) {
      alAuxiliaryEffectSloti(r.slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
      alDeleteAuxiliaryEffectSlots(1, &r.slot);
      alDeleteEffects(1, &r.effect);
    }
    // Also clears the remembered binding; a later context at the same address would otherwise
    // count as already bound.
    Bind(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

// Opens the default output briefly just to ask. The context is created so that the device is
// configured before its status is read, and it is never made current, so the caller's binding
// stays. Any failure counts as no headphones.
bool AlMixer::DefaultOutputIsHeadphones() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCint status = 0;
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
    if (ALCcontext* c = alcCreateContext(device, nullptr)) {
      alcGetIntegerv(device, ALC_HRTF_STATUS_SOFT, 1, &status);
      alcDestroyContext(c);
    }
  }
  alcCloseDevice(device);
  return status == ALC_HRTF_HEADPHONES_DETECTED_SOFT;
}

// Returns whether the device ended up in the requested state. Without HRTF support the answer is
// false even when asked to turn it off.
bool AlMixer::SetHrtf(bool on) {
  if (!hrtfAvailable_) return false;
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          sampleRate_,
                          ALC_HRTF_SOFT,
                          on ? ALC_TRUE : ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT,
                          ALC_FALSE,
                          ALC_MAX_AUXILIARY_SENDS,
                          2,
                          0};
  // The reset takes a whole attribute list, so format, rate, limiter and sends repeat the values
  // from Init and only HRTF differs.
  if (!alcResetDeviceSOFT(device_, attrs)) return false;
  ALCint status = 0;
  alcGetIntegerv(device_, ALC_HRTF_STATUS_SOFT, 1, &status);
  hrtf_ = status == ALC_HRTF_ENABLED_SOFT;
  return hrtf_ == on;
}

// One AL buffer per clip and layout, shared by every voice that plays it and freed
// once the clip itself is gone. A loop's buffer holds the lead-in before the clip, and
// its loop points leave the lead-in out: every round is the clip as it is, and a voice
// whose loop is turned off still ends on the clip's last frame.
unsigned AlMixer::BufferFor(const AudioClipPtr& clip, bool stereo, bool loop) {
  auto it = buffers_.find(clip.get());
  // The map is keyed by address, and a new clip may sit where a destroyed one was. The weak
  // pointer tells them apart, so old sound is never played for a new clip. Voices hold their clip,
  // so no source still uses these buffers.
  if (it != buffers_.end() && it->second.clip.lock() != clip) {
    for (unsigned id : it->second.ids)
      if (id) alDeleteBuffers(1, &id);
    buffers_.erase(it);
    it = buffers_.end();
  }
  if (it == buffers_.end()) it = buffers_.emplace(clip.get(), Buffers{clip}).first;
  const bool doubled = stereo && clip->channels() == 1;
  // Four variants per clip: 0 plain, 1 doubled, 2 looping, 3 looping and doubled. Id 0 means not
  // made yet.
  unsigned& id = it->second.ids[2 * (loop ? 1 : 0) + (doubled ? 1 : 0)];
  if (id) return id;
  alGenBuffers(1, &id);
  const size_t frames = clip->frames(), lead = loop && loopPoints_ ? LeadInFrames(*clip) : 0;
  const ALenum format = doubled || clip->channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
  // With nothing to add or double, the clip's own samples are uploaded directly.
  if (!doubled && !lead) {
    const std::vector<float>& src = clip->samples();
    alBufferData(id, format, src.data(), ALsizei(src.size() * sizeof(float)), clip->sampleRate());
    return id;
  }
  scratch_.clear();
  // The lead-in is the clip's own end, so it runs into the first sample just as a loop round does.
  Append(scratch_, *clip, frames - lead, lead, doubled, true);
  Append(scratch_, *clip, 0, frames, doubled, false);
  alBufferData(id, format, scratch_.data(), ALsizei(scratch_.size() * sizeof(float)), clip->sampleRate());
  if (lead) {
    // Start and end of the loop in frames: a 48000-frame clip at 48 kHz has a lead-in of 96 and
    // loops from 96 to 48096.
    const ALint points[2] = {ALint(lead), ALint(lead + frames)};
    alBufferiv(id, AL_LOOP_POINTS_SOFT, points);
  }
  return id;
}

// A looping stream's first chunk starts with the lead-in.
void AlMixer::QueueStream(Slot& s, unsigned buffer, bool leadIn) {
  const AudioClip& clip = *s.clip;
  const size_t total = clip.frames();
  // At the end a looping stream wraps to the start, while any other is marked ended and the buffer
  // stays unqueued, for the next Start to reuse.
  if (s.streamPos >= total) {
    if (!s.loop) {
      s.streamEnded = true;
      return;
    }
    s.streamPos = 0;
  }
  // The last chunk is cut to what is left: 20000 frames go out as 8192, 8192 and 3616.
  const size_t n = std::min(kStreamChunk, total - s.streamPos);
  const size_t lead = leadIn ? LeadInFrames(clip) : 0;
  const int ch = clip.channels();
  const bool doubled = !s.spatial && ch == 1;
  ALenum format = ch == 2 || doubled ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
  if (doubled || lead) {
    scratch_.clear();
    Append(scratch_, clip, total - lead, lead, doubled, true);
    Append(scratch_, clip, s.streamPos, n, doubled, false);
    // OpenAL copies the data, so scratch_ is free for the next chunk at once.
    alBufferData(buffer, format, scratch_.data(), ALsizei(scratch_.size() * sizeof(float)),
                 clip.sampleRate());
  } else {
    const float* src = clip.samples().data() + s.streamPos * size_t(ch);
    alBufferData(buffer, format, src, ALsizei(n * size_t(ch) * sizeof(float)), clip.sampleRate());
  }
  alSourceQueueBuffers(s.source, 1, &buffer);
  s.streamPos += n;
}

// Returns -1 for a null or empty clip or when no voice is free. The index stays taken after the
// sound ends, until Stop is called and Feed releases it; later it may be handed to another voice.
int AlMixer::Start(const AudioClipPtr& clip, const Voice& v) {
  if (!clip || clip->frames() == 0) return -1;
  Bind(context_);
  size_t i = 0;
  while (i < slots_.size() && slots_[i].used) ++i;
  if (i == slots_.size()) {
    if (slots_.size() >= kMaxVoices) return -1;
    Slot s;
    alGenSources(1, &s.source);
    alGenFilters(1, &s.direct);
    alGenFilters(1, &s.send);
    alFilteri(s.direct, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    alFilteri(s.send, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    if (alGetError() != AL_NO_ERROR) return -1;
    slots_.push_back(std::move(s));
  }
  Slot& s = slots_[i];
  s.used = true;
  // The slot shares ownership, so the samples outlive the caller's pointer while they stream.
  // These fields are set first because QueueStream reads them.
  s.clip = clip;
  s.spatial = v.spatial;
  s.reverb = v.spatial || v.reverb;
  s.loop = v.loop;
  // At 44.1 kHz clips over 220500 frames are streamed; one of exactly that length is not.
  s.streamed = double(clip->frames()) > kStreamSeconds * clip->sampleRate();
  s.streamEnded = false;
  s.streamPos = 0;
  if (s.streamed) {
    if (s.streamBuffers.empty()) {
      s.streamBuffers.resize(kStreamBuffers);
      alGenBuffers(ALsizei(kStreamBuffers), s.streamBuffers.data());
    }
    // A source holding a single static buffer cannot take a queue, so it is emptied first.
    alSourcei(s.source, AL_BUFFER, 0);
    for (size_t b = 0; b < s.streamBuffers.size(); ++b) QueueStream(s, s.streamBuffers[b], b == 0 && v.loop);
  } else {
    alSourcei(s.source, AL_BUFFER, ALint(BufferFor(clip, !v.spatial, v.loop)));
  }
  // Straight-to-the-ears sources hold a stereo buffer that skips the panner.
  alSourcei(s.source, AL_DIRECT_CHANNELS_SOFT, v.spatial ? AL_FALSE : AL_TRUE);
  // Set explicitly because OpenAL would by default leave a stereo buffer unpanned even on a
  // spatial voice.
  alSourcei(s.source, AL_SOURCE_SPATIALIZE_SOFT, v.spatial ? AL_TRUE : AL_FALSE);
  alSourcei(s.source, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
  // Runs before playback starts, so the first mixed samples already have the right gain and place.
  Apply(s, v, true);
  alSourcePlay(s.source);
  ++active_;
  return int(i);
}

// Sends only what differs from the last values sent. On a new voice first forces everything
// through, because the source and s.sent still hold the previous voice's settings.
void AlMixer::Apply(Slot& s, const Voice& v, bool first) {
  const Voice& o = s.sent;
  if (first || v.position.x != o.position.x || v.position.y != o.position.y || v.position.z != o.position.z) {
    float p[3] = {0, 0, 0};
    // A voice that is not spatial stays at the origin, which is the listener's own place for a
    // relative source.
    if (s.spatial) ToAl(v.position, p);
    alSourcefv(s.source, AL_POSITION, p);
  }
  if (first || v.gain != o.gain) alSourcef(s.source, AL_GAIN, v.gain);
  if (first || v.pitch != o.pitch) alSourcef(s.source, AL_PITCH, std::clamp(v.pitch, 0.1f, 4.0f));
  if (first || v.loop != o.loop) {
    s.loop = v.loop;
    if (!s.streamed) alSourcei(s.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  }
  if (first || v.minDistance != o.minDistance || v.maxDistance != o.maxDistance) {
    // The small gap keeps the linear falloff from dividing by zero. With distances 2 and 10, a
    // source 6 away plays at half gain.
    const float lo = std::max(0.0f, v.minDistance), hi = std::max(lo + 1e-3f, v.maxDistance);
    alSourcef(s.source, AL_REFERENCE_DISTANCE, lo);
    alSourcef(s.source, AL_MAX_DISTANCE, hi);
    alSourcef(s.source, AL_ROLLOFF_FACTOR, s.spatial ? 1.0f : 0.0f);
  }
  if (first || v.directGain != o.directGain || v.directHf != o.directHf) {
    alFilterf(s.direct, AL_LOWPASS_GAIN, std::clamp(v.directGain, 0.0f, 1.0f));
    alFilterf(s.direct, AL_LOWPASS_GAINHF, std::clamp(v.directHf, 0.0f, 1.0f));
    // OpenAL copies a filter's values when it is attached, so it must be attached again after each
    // change.
    alSourcei(s.source, AL_DIRECT_FILTER, ALint(s.direct));
  }
  if (first || v.sendGain != o.sendGain || v.sendHf != o.sendHf) {
    // Only what sounds in the room reaches its reverb; music and the room tone stay dry.
    alFilterf(s.send, AL_LOWPASS_GAIN, std::clamp(v.sendGain, 0.0f, 1.0f));
    alFilterf(s.send, AL_LOWPASS_GAINHF, std::clamp(v.sendHf, 0.0f, 1.0f));
    for (int r = 0; r < 2; ++r)
      alSource3i(s.source, AL_AUXILIARY_SEND_FILTER, s.spatial ? ALint(rooms_[r].slot) : AL_EFFECTSLOT_NULL,
                 r, ALint(s.send));
  }
  s.sent = v;
}

void AlMixer::Update(int voice, const Voice& v) {
  if (voice < 0 || size_t(voice) >= slots_.size() || !slots_[size_t(voice)].used) return;
  // An update now could raise the gain again and undo the fade to silence.
  if (slots_[size_t(voice)].stopping) return;
  Bind(context_);
  Apply(slots_[size_t(voice)], v, false);
}

// Only mutes and marks the voice; Feed releases it on its second pass, leaving time for a render
// to fade it. Finished voices need this call too, to free their slot.
void AlMixer::Stop(int voice) {
  if (voice < 0 || size_t(voice) >= slots_.size() || !slots_[size_t(voice)].used) return;
  Bind(context_);
  Slot& s = slots_[size_t(voice)];
  if (s.stopping) return;
  alSourcef(s.source, AL_GAIN, 0);
  s.stopping = kStopFrames;
  --active_;
}

// The buffer is detached before the clip is let go, since BufferFor may delete the buffers of a
// clip that is gone. Detaching needs a stopped source.
void AlMixer::Release(Slot& s) {
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);
  s.used = false;
  s.stopping = 0;
  s.clip.reset();
}

// An unused or out-of-range handle counts as finished. A streamed source also stops when it runs
// dry, so it counts only once its last chunk was queued.
bool AlMixer::Finished(int voice) const {
  if (voice < 0 || size_t(voice) >= slots_.size() || !slots_[size_t(voice)].used) return true;
  Bind(context_);
  const Slot& s = slots_[size_t(voice)];
  ALint state = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED && (!s.streamed || s.streamEnded);
}

void AlMixer::SetListener(Vec3 position, Vec3 forward, Vec3 up, float gain) {
  Bind(context_);
  // OpenAL takes the orientation as six floats, forward then up, and both need the same axis flip
  // as positions.
  float p[3], o[6];
  ToAl(position, p);
  ToAl(forward, o);
  ToAl(up, o + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, o);
  alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void AlMixer::LoadRoom(Room& r, const ReverbPreset* preset) {
  r.preset = preset;
  // A null preset leaves the loaded effect alone, so the old reverb can fade out with its own
  // sound.
  if (!preset) return;
  const EFXEAXREVERBPROPERTIES& p = preset->properties;
  const ALuint e = r.effect;
  alEffectf(e, AL_EAXREVERB_DENSITY, p.flDensity);
  alEffectf(e, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
  alEffectf(e, AL_EAXREVERB_GAIN, p.flGain);
  alEffectf(e, AL_EAXREVERB_GAINHF, p.flGainHF);
  alEffectf(e, AL_EAXREVERB_GAINLF, p.flGainLF);
  alEffectf(e, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
  alEffectf(e, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
  alEffectf(e, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
  alEffectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
  alEffectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
  alEffectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
  alEffectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
  alEffectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
  alEffectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
  alEffectf(e, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
  alEffectf(e, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
  alEffectf(e, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
  alEffectf(e, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
  alEffectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
  alEffectf(e, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
  alEffectf(e, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
  alEffectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
  alEffecti(e, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
  // Comes last because the slot copies the effect's values when it is loaded; later edits to the
  // effect would not reach it.
  alAuxiliaryEffectSloti(r.slot, AL_EFFECTSLOT_EFFECT, ALint(e));
}

// Two effect slots: the room walked into fades in on one while the room left fades
// out on the other, so a doorway never cuts a tail off.
void AlMixer::SetRoom(const ReverbPreset* preset) {
  Room& in = rooms_[targetRoom_];
  if (in.preset == preset) return;
  Bind(context_);
  const int other = 1 - targetRoom_;
  // Going back to the room just left turns the fade around from its current level, with no reload
  // that would cut the tail.
  if (rooms_[other].preset == preset && preset) {
    targetRoom_ = other;
    return;
  }
  // The quieter slot takes the new room.
  const int next = rooms_[other].gain <= in.gain ? other : targetRoom_;
  if (next == targetRoom_) {
    LoadRoom(rooms_[next], preset);
  } else {
    LoadRoom(rooms_[next], preset);
    targetRoom_ = next;
  }
}

void AlMixer::StepRoom(float seconds, float fadeSeconds) {
  // A step of 0.02 s in a fade of 0.5 s moves each gain by 0.04; a fade of 0 or less finishes at
  // once.
  const float step = fadeSeconds > 0 ? seconds / fadeSeconds : 1.0f;
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    Room& r = rooms_[i];
    // Only the target slot with a preset rises. After SetRoom(null) both slots head for 0.
    const float goal = i == targetRoom_ && r.preset ? 1.0f : 0.0f;
    const float g = goal > r.gain ? std::min(goal, r.gain + step) : std::max(goal, r.gain - step);
    if (g == r.gain) continue;
    r.gain = g;
    changed = true;
  }
  if (!changed) return;
  Bind(context_);
  for (Room& r : rooms_) alAuxiliaryEffectSlotf(r.slot, AL_EFFECTSLOT_GAIN, kRoomLevel * r.gain);
}

void AlMixer::Feed() {
  Bind(context_);
  for (Slot& s : slots_) {
    // Counts down passes since Stop. A voice released here is skipped by the next check, as it is
    // no longer used.
    if (s.used && s.stopping && --s.stopping == 0) Release(s);
    if (!s.used || !s.streamed || s.stopping) continue;
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    // Each played buffer is taken off the queue, refilled and put back at the end. Once the stream
    // has ended, the remaining ones just play out.
    while (processed-- > 0 && !s.streamEnded) {
      ALuint b = 0;
      alSourceUnqueueBuffers(s.source, 1, &b);
      QueueStream(s, b, false);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && !s.streamEnded && queued > 0) alSourcePlay(s.source);  // ran dry: go on
  }
}

// Paused, only the fade's frames are mixed; the rest of the buffer is silence, so the
// sounds move on by no more than the fade.
void AlMixer::Render(float* out, size_t frames) {
  const bool paused = paused_.load(std::memory_order_relaxed);
  const float step = 1.0f / (kPauseFadeSeconds * float(sampleRate_));
  size_t mixed = frames;
  // Frames needed to reach silence from the current gain: with a fade of 480 frames, gain 0.5
  // needs 240. The small subtraction keeps rounding from adding a frame.
  if (paused) mixed = std::min(frames, size_t(std::ceil(outGain_ / step - 1e-3f)));
  std::fill(out + 2 * mixed, out + 2 * frames, 0.0f);
  if (mixed == 0) {
    outGain_ = 0;
    return;
  }
  // Rendering is what moves the sources forward, so frames not asked for here hold every sound in
  // place.
  alcRenderSamplesSOFT(device_, out, ALCsizei(mixed));
  limiter_->Process(out, mixed);
  framesRendered_.fetch_add(mixed, std::memory_order_relaxed);
  // At full gain with no pause there is nothing to scale. Otherwise the gain moves on from where
  // it was, so a pause or resume in mid-fade makes no jump.
  if (!paused && outGain_ >= 1) return;
  for (size_t f = 0; f < mixed; ++f) {
    outGain_ = paused ? std::max(0.0f, outGain_ - step) : std::min(1.0f, outGain_ + step);
    out[2 * f] *= outGain_;
    out[2 * f + 1] *= outGain_;
  }
}

}  // namespace ash
