#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ash {

// Ogg Vorbis to interleaved float samples, through libvorbisfile. A file is untrusted:
// every failure is a message, never a crash, and the decoded length is capped so a
// small file cannot ask for gigabytes.
class OggDecoder {
 public:
  // The sample rates a clip may have, Hz.
  static constexpr int kMinRate = 1000, kMaxRate = 192000;

  struct Pcm {
    std::vector<float> samples;  // interleaved, -1..1
    int sampleRate = 0;          // Hz
    int channels = 0;            // 1 or 2
  };

  // Decodes a whole file in memory into result, refusing more than maxSeconds of sound.
  // Returns the reason for a failure (not Vorbis, bad header, corrupt stream, too long,
  // unsupported layout), empty on success.
  static std::string Decode(const unsigned char* data, size_t size, double maxSeconds, Pcm& result);
};

}  // namespace ash
