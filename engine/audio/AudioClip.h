#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace ash {

class World;

// Decoded sound: interleaved float samples in -1..1 at the clip's own rate.
// Immutable; shared between sources and the mixer.
class AudioClip {
 public:
  // Files decode to at most this many seconds, so a small file cannot ask for gigabytes.
  static constexpr double kMaxSeconds = 300;

  // A clip from samples made in code (footsteps, roars, music loops).
  // channels: 1 or 2; sampleRate in Hz [Limit: 1000..192000].
  static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int sampleRate, int channels = 1,
                                                std::string name = "generated");
  // Decodes a RIFF WAV (PCM 8/16/24/32-bit or float 32) or an Ogg Vorbis file in memory.
  // name is used for the clip and in messages ("name: truncated fmt chunk").
  static Result<std::shared_ptr<AudioClip>> FromWav(const std::vector<unsigned char>& bytes,
                                                    std::string name);
  static Result<std::shared_ptr<AudioClip>> FromOgg(const std::vector<unsigned char>& bytes,
                                                    std::string name);
  // Reads a .wav or .ogg file by absolute path (format by extension).
  static Result<std::shared_ptr<AudioClip>> LoadFile(const std::string& path);
  // Loads a clip relative to the data root ("assets/sounds/step1.wav"), shared through
  // the world's assets.
  static Result<std::shared_ptr<AudioClip>> Load(World& world, const std::string& relativePath);

  const std::string& name() const { return name_; }
  // Asset path it was loaded from; empty for generated clips.
  const std::string& path() const { return path_; }
  float length() const { return sampleRate_ > 0 ? float(double(frames_) / sampleRate_) : 0.0f; }  // seconds
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  size_t frames() const { return frames_; }
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::string name_, path_;
  int sampleRate_ = 0;
  int channels_ = 1;
  size_t frames_ = 0;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace ash
