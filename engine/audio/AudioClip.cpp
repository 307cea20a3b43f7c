/*
 * Turns WAV or Ogg Vorbis bytes, or samples made in code, into clips, and reads and writes clip
 * fields in scene JSON. A scene path goes from FromJson to Load, which asks the world's assets
 * first and on a miss has LoadFile pick a decoder by extension. Both decoders end in FromSamples,
 * so its clamping and whole-frame rule hold for every clip built here. Failures travel back as
 * text with a name in front, and callers cut that prefix by length to put their own there.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioFieldTraits.h"
#include "engine/audio/OggDecoder.h"
#include "engine/core/LoadContext.h"
#include "engine/core/World.h"

namespace ash {

namespace {

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

Failure Refuse(const std::string& name, const std::string& msg) { return Fail(name + ": " + msg); }

}  // namespace

// Any channel count but 2 is taken as mono. A partial last frame is dropped: 5 stereo samples give
// 2 frames and keep 4 samples.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int sampleRate, int channels,
                                                  std::string name) {
  auto c = std::make_shared<AudioClip>();
  c->channels_ = channels == 2 ? 2 : 1;
  c->sampleRate_ = std::clamp(sampleRate, OggDecoder::kMinRate, OggDecoder::kMaxRate);
  c->frames_ = samples.size() / size_t(c->channels_);
  samples.resize(c->frames_ * size_t(c->channels_));
  // Float input may hold NaN, which std::clamp would let through, so non-finite samples become
  // silence first.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  c->samples_ = std::move(samples);
  c->name_ = std::move(name);
  return c;
}

// RIFF WAVE: walks the chunks for "fmt " and "data" and skips everything else
// (LIST, fact, cue...). Every length is checked against the bytes there are.
Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(const std::vector<unsigned char>& bytes,
                                                      std::string name) {
  const size_t n = bytes.size();
  const unsigned char* b = bytes.data();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return Refuse(name, "not a RIFF WAVE file");
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  // The two chunks may come in either order, so the walk goes on until both are found or no full
  // 8-byte chunk header is left.
  for (size_t pos = 12; pos + 8 <= n;) {
    uint32_t size = Le32(b + pos + 4);
    const unsigned char* body = b + pos + 8;
    size_t avail = n - pos - 8;
    if (std::memcmp(b + pos, "fmt ", 4) == 0) {
      if (size < 16 || size > avail) return Refuse(name, "truncated fmt chunk");
      format = Le16(body);
      channels = Le16(body + 2);
      rate = Le32(body + 4);
      bits = Le16(body + 14);
      if (format == 0xFFFE && size >= 26) format = Le16(body + 24);  // extensible: the sub-format's tag
    } else if (std::memcmp(b + pos, "data", 4) == 0) {
      // Points into the caller's bytes, without a copy; the samples are converted before
      // returning.
      data = body;
      dataSize = std::min<size_t>(size, avail);  // some writers leave the size of a streamed file unset
    }
    // Chunks are padded to even length and the size leaves the pad byte out: a size of 5 moves pos
    // by 8 + 5 + 1 = 14. A size past the end just ends the loop.
    pos += 8 + size_t(size) + (size & 1);
    if (data && format) break;
  }
  if (!format) return Refuse(name, "no fmt chunk");
  if (!data) return Refuse(name, "no data chunk");
  if (channels != 1 && channels != 2)
    return Refuse(name, "only mono and stereo are supported, not " + std::to_string(channels) + " channels");
  if (rate < uint32_t(OggDecoder::kMinRate) || rate > uint32_t(OggDecoder::kMaxRate))
    return Refuse(name, "unsupported sample rate " + std::to_string(rate));
  bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == 3 && bits == 32;
  if (!pcm && !flt)
    return Refuse(name, "unsupported sample format " + std::to_string(format) + " with " +
                            std::to_string(bits) + " bits (PCM 8/16/24/32 or float 32 expected)");
  const size_t width = size_t(bits / 8);
  // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, of which 4 are kept. The
  // format check above has already ruled out a zero width or channel count.
  const size_t count = dataSize / width / size_t(channels) * size_t(channels);
  // Checked before the samples are allocated; at 48000 Hz the limit is 14400000 frames.
  if (double(count / size_t(channels)) > kMaxSeconds * rate)
    return Refuse(name, "longer than " + std::to_string(int(kMaxSeconds)) + " s");
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = data + i * width;
    float v;
    if (flt) {
      std::memcpy(&v, p, 4);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes
      // 127/128.
      v = (float(p[0]) - 128.0f) / 128.0f;
    } else if (bits == 16) {
      v = float(int16_t(Le16(p))) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes fill the top of the word so that the shift back down extends the sign: FF
      // FF FF becomes 0xFFFFFF00, then -1.
      int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
      v = float(s) / 8388608.0f;
    } else {
      v = float(double(int32_t(Le32(p))) / 2147483648.0);
    }
    samples[i] = v;
  }
  return FromSamples(std::move(samples), int(rate), channels, std::move(name));
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromOgg(const std::vector<unsigned char>& bytes,
                                                      std::string name) {
  OggDecoder::Pcm pcm;
  if (std::string err = OggDecoder::Decode(bytes.data(), bytes.size(), kMaxSeconds, pcm); !err.empty())
    return Refuse(name, err);
  return FromSamples(std::move(pcm.samples), pcm.sampleRate, pcm.channels, std::move(name));
}

// Every failure must start with path exactly as given, because Load removes that many characters
// from the message.
Result<std::shared_ptr<AudioClip>> AudioClip::LoadFile(const std::string& path) {
  std::filesystem::path p(path);
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext != ".wav" && ext != ".ogg") return Refuse(path, "unknown sound format (expected .wav or .ogg)");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(path, "sound file not found");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string name = p.stem().string();
  auto clip = ext == ".wav" ? FromWav(bytes, name) : FromOgg(bytes, name);
  // Strips the decoder's "name: " prefix, as in 7 characters for "step1: ", before Refuse puts the
  // path there.
  if (!clip) return Refuse(path, clip.error().substr(name.size() + 2));
  return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::Load(World& world, const std::string& relativePath) {
  const std::string key = "audioclip:" + relativePath;
  // The cast is unchecked; the key's "audioclip:" prefix is what keeps other asset types from
  // being found here.
  if (auto cached = world.FindAsset(key)) return std::static_pointer_cast<AudioClip>(cached);
  Result<std::string> path = world.ResolveDataPath(relativePath);
  if (!path) return Refuse("sound", path.error());
  auto clip = LoadFile(*path);
  // Name the file as the scene names it, not by its absolute path.
  if (!clip) return Fail(relativePath + clip.error().substr(path->size()));
  (*clip)->path_ = relativePath;
  // Only successful loads are stored, so a failed path is tried again on the next call.
  world.StoreAsset(key, *clip);
  return clip;
}

std::string FieldTraits<std::shared_ptr<AudioClip>>::FromJson(const nlohmann::json& j,
                                                              std::shared_ptr<AudioClip>& v,
                                                              LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return {};
  }
  if (!j.is_string()) return detail::Expected("a sound path (\"assets/sounds/x.wav\") or null", j);
  if (!ctx.world) return "no world to load the sound in";
  auto clip = AudioClip::Load(*ctx.world, j.get<std::string>());
  // A failed load clears the field, while the early returns for a wrong type or no world leave v
  // as it was.
  v = clip ? *clip : nullptr;
  return clip.error();
}

nlohmann::json FieldTraits<std::shared_ptr<AudioClip>>::ToJson(const std::shared_ptr<AudioClip>& v) {
  if (!v) return nullptr;
  // Only Load sets a path, so clips made by the other functions are written by name.
  return v->path().empty() ? nlohmann::json(v->name()) : nlohmann::json(v->path());
}

}  // namespace ash
