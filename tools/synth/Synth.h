#pragma once
// Building blocks of the sound generators: seeded noise, one-pole filters and a
// 16-bit mono WAV writer. Deterministic, so regenerated files never change.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// Samples in -1..1 (clamped) at kRate.
inline bool WriteWav(const std::filesystem::path& path, const std::vector<double>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (double s : samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
  return bool(out);
}

}  // namespace synth
