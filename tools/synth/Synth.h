#pragma once
// Building blocks of the sound generators: seeded noise, one-pole filters and a
// 16-bit WAV writer. Deterministic, so regenerated files never change.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Noise {
  uint64_t state;
  double Next() {  // -1..1
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return double(state >> 11) / double(1ull << 52) - 1.0;
  }
};

// One-pole filters shape white noise into something with a body.
struct LowPass {
  double a, y = 0;
  explicit LowPass(double cutoffHz) : a(1 - std::exp(-2 * kPi * cutoffHz / kRate)) {}
  double operator()(double x) { return y += a * (x - y); }
};
struct HighPass {
  LowPass lp;
  explicit HighPass(double cutoffHz) : lp(cutoffHz) {}
  double operator()(double x) { return x - lp(x); }
};

// A 16-bit PCM WAV file of samples in -1..1 (clamped) at kRate; stereo samples interleaved.
inline std::string WavBytes(const std::vector<double>& samples, int channels = 1) {
  std::string out;
  auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(uint16_t(channels));
  u32(kRate);
  u32(uint32_t(kRate * 2 * channels));
  u16(uint16_t(2 * channels));
  u16(16);
  out += "data";
  u32(dataBytes);
  for (double s : samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
  return out;
}

inline bool WriteWav(const std::filesystem::path& path, const std::vector<double>& samples,
                     int channels = 1) {
  std::ofstream out(path, std::ios::binary);
  const std::string bytes = WavBytes(samples, channels);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// Whether the file holds exactly these bytes (a generator's --check).
inline bool SameFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? have == bytes : false;
}

}  // namespace synth
