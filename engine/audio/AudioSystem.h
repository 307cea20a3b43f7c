#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRecorder.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"

namespace ash {

class AlMixer;
class AudioClip;
class AudioDevice;
class AudioListener;
class AudioSource;
class ReverbZone;
struct ReverbPreset;

// Sources, the listener, rooms and walls, mixed by OpenAL Soft (AlMixer).
//
// Windowed, the sound card's thread pulls the mix. Headless there is no card: nothing
// is mixed unless a capture runs (tests, --record-audio), which renders exactly the
// frame's unscaled time on the main thread, so identical runs record identical sound.
// Either way a clip's end comes from its own clock (played seconds × pitch against its
// length), and headless runs record what each source started, stopped and ended.
class AudioSystem : public System {
 public:
  static constexpr int kOutputRate = 48000;
  static constexpr const char* kVolumeKey = "Volume";  // float 0..1, the whole mix; default 1
  static constexpr const char* kHrtfKey = "Hrtf";      // int: 0 with headphones, 1 always, 2 never
  static constexpr float kRoomFadeSeconds = 1.5f;
  static constexpr double kRayPeriod = 0.1;  // seconds between occlusion tests of one source
  // Ducked sources dip this fast when a ducking one starts, stay down this long after it
  // ends (the gaps between spoken digits do not pump the music), then come back slowly.
  static constexpr float kDuckAttackSeconds = 0.1f, kDuckHoldSeconds = 1.0f, kDuckReleaseSeconds = 0.6f;
  // How fast the pitch of the sources that slow glides to a new time scale, like a tape
  // dragging, and how low it goes.
  static constexpr float kSlowGlideSeconds = 0.5f, kSlowestPitch = 0.25f;

  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  void Step(FramePhase phase, World& world) override;
  // Refuses a scene whose active reverb zone names an unknown room.
  Result<> PrepareScene(World& world, const std::vector<GameObject*>& roots) override;
  // The frame's main-thread work without the render: listener, sources, rooms, walls,
  // streams and clocks (benchmarks time it alone).
  void StepMainThread(float dt);

  // Holds every sound where it is (the window lost focus); Resume goes on from there.
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

  // Headless: from now on every frame's sound is rendered into captured(). Opens the
  // mix if it is not open; fails when OpenAL Soft cannot.
  Result<> StartCapture();
  bool capturing() const { return capturing_; }
  // Interleaved stereo floats at kOutputRate since StartCapture.
  const std::vector<float>& captured() const { return captured_; }
  // Writes captured() as a 16-bit stereo WAV.
  Result<> WriteCapture(const std::string& path) const;

  // True when a sound card's thread pulls the mix.
  bool usingDevice() const { return device_ != nullptr; }
  bool mixing() const { return mixer_ != nullptr; }
  bool hrtf() const;
  int sampleRate() const { return kOutputRate; }
  // Events of headless runs; empty with a sound card.
  AudioRecorder& recorder() { return recorder_; }
  // Sources playing now.
  size_t activeVoices() const { return playing_; }
  // Largest absolute sample of each channel in the last frame's capture.
  float lastPeakLeft() const { return peakLeft_; }
  float lastPeakRight() const { return peakRight_; }
  // The ear the mix is heard from (the first enabled listener), null when there is none.
  const AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
  // The room whose reverb the listener hears, null outside every zone.
  const ReverbPreset* room() const { return room_; }
  // The share of their level that `ducked` sources have now (1: none ducking).
  float duckLevel() const { return duckLevel_; }
  // The share of their pitch that sources which `slows` play at now.
  float slowPitch() const { return slowPitch_; }
  AlMixer* mixer() { return mixer_.get(); }
  // Randomness of what only sounds (ambience, takes of a voice): seeded from the run's
  // seed but apart from the world's source, so a creak never changes where a hunter goes.
  Random& random() { return random_; }

  // Engine: called by sources, listeners and zones.
  void StartVoice(AudioSource& s);
  void StopVoice(AudioSource& s, bool record = true);
  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  void Add(AudioListener& l);
  void Remove(AudioListener& l);
  void Add(ReverbZone& z);
  void Remove(ReverbZone& z);

 private:
  Result<> OpenMix();
  void Frame(float dt, bool render);
  void StartMixVoice(AudioSource& s);
  void UpdateMix(float dt);
  void Occlude(AudioSource& s, const AudioListener& ear, float dt);
  void Advance(double seconds);
  void StepSlowPitch(float dt);
  float PitchOf(const AudioSource& s) const;
  void Render(double seconds);
  void ApplyHrtfPreference();
  void Record(AudioEvent::Kind kind, const AudioSource& s, const AudioClip* clip);

  World& world_;
  Random random_;
  std::unique_ptr<AlMixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  AudioRecorder recorder_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<ReverbZone*> zones_;
  const ReverbPreset* room_ = nullptr;
  uint64_t nextVoice_ = 1;
  size_t playing_ = 0;
  bool paused_ = false;
  bool recordEvents_ = false;
  bool headphones_ = false;
  int hrtfPref_ = -1;
  bool capturing_ = false;
  double captureSeconds_ = 0;
  uint64_t capturedFrames_ = 0;
  std::vector<float> captured_;
  float peakLeft_ = 0, peakRight_ = 0;
  float duckLevel_ = 1, duckHeld_ = 1, duckHold_ = 0;
  float slowPitch_ = 1, slowGoal_ = 1;
};

}  // namespace ash
