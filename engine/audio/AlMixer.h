#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/core/Result.h"
#include "engine/core/Vec3.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace ash {

struct ReverbPreset;

// The mix: OpenAL Soft on its loopback device, which renders stereo floats into our
// buffers. Who pulls them decides where they go: a sound-card thread, a recording, or
// nobody (a headless run that records nothing never renders). Every call is made on
// the main thread except Render, which any one thread may call.
class AlMixer {
 public:
  struct Voice {
    bool spatial = false;  // positioned and attenuated; else straight to both ears
    bool reverb = false;   // into the room's reverb although not spatial (spatial voices always are)
    Vec3 position;         // world metres
    float gain = 1;        // 0..1
    float pitch = 1;       // [Limit: 0.1..4]
    bool loop = false;
    float minDistance = 1, maxDistance = 25;  // linear fade between them, metres
    float directGain = 1, directHf = 1;       // occlusion low-pass on the dry path
    float sendGain = 1, sendHf = 1;           // low-pass on the path into the room's reverb
  };

  // Opens the loopback device at sampleRate Hz. Fails when OpenAL Soft lacks what the
  // game needs (loopback, EFX).
  static Result<std::unique_ptr<AlMixer>> Open(int sampleRate, bool hrtf);
  ~AlMixer();
  // Opens the default sound card through OpenAL Soft itself for a moment and asks
  // whether it found headphones there.
  static bool DefaultOutputIsHeadphones();
  int sampleRate() const { return sampleRate_; }

  // Turns head-related rendering on or off (resets the device); true when it took.
  bool SetHrtf(bool on);
  bool hrtf() const { return hrtf_; }

  // A new voice playing the clip from its start; -1 when every source is taken.
  int Start(const AudioClipPtr& clip, const Voice& v);
  void Update(int voice, const Voice& v);
  void Stop(int voice);
  // AL has played a non-looping voice to its end (a device thread got there).
  bool Finished(int voice) const;
  size_t activeVoices() const { return active_; }

  // Listener in world space: position, forward and up; gain is the master volume.
  void SetListener(Vec3 position, Vec3 forward, Vec3 up, float gain);
  // The room the listener is in (null: no reverb); changes cross-fade over fadeSeconds.
  void SetRoom(const ReverbPreset* preset);
  void StepRoom(float seconds, float fadeSeconds);
  // Keeps streamed voices fed; once a frame, before a render.
  void Feed();

  // Renders frames stereo frames (2 * frames floats) through the limiter, which
  // delays the mix by kLookaheadSeconds.
  void Render(float* out, size_t frames);
  // Paused, the mix fades out over kPauseFadeSeconds and then renders silence without
  // moving on: every sound holds where it is, and a sound card that keeps pulling never
  // stops on a loud sample. Resumed, it goes on from there, fading back in. Any thread.
  void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
  static constexpr float kPauseFadeSeconds = 0.005f;
  uint64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }
  // Peak level that the limiter lets out, in 0..1.
  static constexpr float kCeiling = 0.886f;  // just under -1 dBFS
  // How far ahead the limiter sees: time enough to bring a blow down smoothly.
  static constexpr float kLookaheadSeconds = 0.002f;
  // Level of a room's reverb against the dry sound: wet enough to tell the rooms
  // apart, dry enough that a voice stays where it is.
  static constexpr float kRoomLevel = 0.5f;

 private:
  struct Buffers {
    std::weak_ptr<const AudioClip> clip;
    // [2 * loop + doubled]: the clip's own channels or a mono clip doubled to stereo;
    // for a loop, led in by a fade (BufferFor).
    unsigned ids[4] = {};
  };
  struct Slot {
    unsigned source = 0, direct = 0, send = 0;  // AL source, dry and wet filters
    bool used = false;
    int stopping = 0;  // frames left of the fade before a stopped voice lets go of its source
    bool spatial = false, loop = false, reverb = false;
    AudioClipPtr clip;
    bool streamed = false, streamEnded = false;
    size_t streamPos = 0;  // next clip frame to queue
    std::vector<unsigned> streamBuffers;
    Voice sent;
  };
  struct Room {
    unsigned slot = 0, effect = 0;
    const ReverbPreset* preset = nullptr;
    float gain = 0;
  };

  AlMixer() = default;
  Result<> Init(int sampleRate, bool hrtf);
  unsigned BufferFor(const AudioClipPtr& clip, bool stereo, bool loop);
  void Apply(Slot& s, const Voice& v, bool first);
  void QueueStream(Slot& s, unsigned buffer, bool leadIn);
  void Release(Slot& s);
  void LoadRoom(Room& r, const ReverbPreset* preset);

  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  int sampleRate_ = 0;
  bool hrtf_ = false;
  bool hrtfAvailable_ = false;
  bool loopPoints_ = false;  // AL_SOFT_loop_points: a loop's buffer may start before its loop
  std::vector<Slot> slots_;
  std::unordered_map<const AudioClip*, Buffers> buffers_;
  size_t active_ = 0;
  Room rooms_[2];
  int targetRoom_ = 0;  // index of the room fading in
  std::vector<float> scratch_;
  // Render side only.
  std::optional<PeakLimiter> limiter_;
  std::atomic<uint64_t> framesRendered_{0};
  std::atomic<bool> paused_{false};
  float outGain_ = 1;  // of the pause's fade
};

}  // namespace ash
