#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ash {

// Mixes playing voices into interleaved stereo floats. The main thread queues commands;
// Mix runs on the device thread (or, for the null device, on the main thread) and takes
// the queue under a short lock, so neither side ever waits on the other's work.
class AudioMixer {
 public:
  struct Params {
    float gainLeft = 1, gainRight = 1;
    bool loop = false;
  };
  // A voice that left the mixer; its clip is handed back so it is freed on the main thread.
  struct Retired {
    uint64_t id = 0;
    AudioClipPtr clip;
    bool ended = false;  // ran out (not stopped)
  };

  explicit AudioMixer(int sampleRate);
  int sampleRate() const { return sampleRate_; }

  // Main thread. Commands wait until Commit hands them to the device side together,
  // once a frame, so a Play and a Stop within one frame are never heard.
  void Start(uint64_t id, AudioClipPtr clip, Params params);
  void Stop(uint64_t id);
  void Set(uint64_t id, Params params);
  void Commit();
  std::vector<Retired> TakeRetired();
  size_t activeVoices() const { return active_.load(std::memory_order_relaxed); }

  // Device side: writes frames stereo frames (2 * frames floats) into out, after
  // applying the queued commands.
  void Mix(float* out, size_t frames);

 private:
  enum class Op { Start, Stop, Set };
  struct Command {
    Op op;
    uint64_t id;
    AudioClipPtr clip;
    Params params;
  };
  struct Voice {
    uint64_t id;
    AudioClipPtr clip;
    Params params;
    float gainLeft, gainRight;  // where the last mix ended, ramped toward params
    double position = 0;        // in clip frames
  };
  void Apply(Command& c);

  const int sampleRate_;
  std::mutex mutex_;
  std::vector<Command> staged_;   // main thread only
  std::vector<Command> queue_;    // guarded
  std::vector<Retired> retired_;  // guarded
  std::vector<Command> working_;  // device side only
  std::vector<Voice> voices_;     // device side only
  std::vector<Retired> leaving_;  // device side only
  std::atomic<size_t> active_{0};
};

}  // namespace ash
