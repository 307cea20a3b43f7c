/*
 * Keeps audio events in the order they were recorded and answers queries by scanning the whole
 * list.
 */
#include "engine/audio/AudioRecorder.h"

namespace ash {

void AudioRecorder::Record(AudioEvent::Kind kind, std::string source, std::string clip, uint64_t frame) {
  events_.push_back({kind, std::move(source), std::move(clip), frame});
}

std::vector<std::string> AudioRecorder::Clips(AudioEvent::Kind kind, std::string_view source) const {
  std::vector<std::string> out;
  for (auto& e : events_)
    if (e.kind == kind && (source.empty() || e.source == source)) out.push_back(e.clip);
  return out;
}

// Repeated plays of one clip each count, since Clips keeps duplicates.
size_t AudioRecorder::Count(AudioEvent::Kind kind, std::string_view source) const {
  return Clips(kind, source).size();
}

}  // namespace ash
