#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ash {

// What the sources did, as seen by the null device (headless runs and tests).
struct AudioEvent {
  enum class Kind {
    Started,  // Play began a clip
    Stopped,  // Stop, a restart, disabling or deactivation cut it
    Ended,    // a non-looping clip ran out
  };
  Kind kind;
  std::string source;  // object path of the source, "/House/Door1"
  std::string clip;    // clip name
  uint64_t frame;      // world frame count when it happened
};

class AudioRecorder {
 public:
  void Record(AudioEvent::Kind kind, std::string source, std::string clip, uint64_t frame);
  const std::vector<AudioEvent>& events() const { return events_; }
  // Names of the clips of that kind for one source (every source when empty), in order.
  std::vector<std::string> Clips(AudioEvent::Kind kind, std::string_view source = {}) const;
  size_t Count(AudioEvent::Kind kind, std::string_view source = {}) const;
  void Clear() { events_.clear(); }

 private:
  std::vector<AudioEvent> events_;
};

}  // namespace ash
