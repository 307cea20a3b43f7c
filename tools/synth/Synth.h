#pragma once
// Building blocks of the sound generators: seeded noise, one-pole filters, level and
// fades, loop closing and a 16-bit WAV writer. Deterministic, so regenerated files never
// change.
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

using Samples = std::vector<double>;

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

// Scales the samples so the loudest stands at peak; silence stays silent.
inline void Normalise(Samples& samples, double peak) {
  double loudest = 1e-9;
  for (double s : samples) loudest = std::max(loudest, std::fabs(s));
  for (double& s : samples) s *= peak / loudest;
}

// Linear fades over the first inSeconds and the last outSeconds of samples as stored
// (a stereo fade is half as long), so a one-shot never clicks.
inline void FadeEdges(Samples& samples, double inSeconds, double outSeconds) {
  const size_t in = size_t(inSeconds * kRate), out = size_t(outSeconds * kRate);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (i < in) samples[i] *= double(i) / double(in);
    if (i + out > samples.size()) samples[i] *= double(samples.size() - i) / double(out);
  }
}

enum class Crossfade { kLinear, kEqualPower };

// A loop rendered tail samples past its end: the tail is faded into the start and
// dropped, so the loop closes without a seam.
inline void FoldTail(Samples& samples, size_t tail, Crossfade shape) {
  const size_t length = samples.size() - tail;
  for (size_t i = 0; i < tail && i < samples.size() / 2; ++i) {
    const double a = double(i) / double(tail);
    const double keep = shape == Crossfade::kLinear ? a : std::sqrt(a);
    const double fold = shape == Crossfade::kLinear ? 1 - a : std::sqrt(1 - a);
    samples[i] = samples[i] * keep + samples[length + i] * fold;
  }
  samples.resize(length);
}

// A 16-bit PCM WAV file of samples in -1..1 (clamped) at kRate; stereo samples interleaved.
inline std::string WavBytes(const Samples& samples, int channels = 1) {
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

}  // namespace synth
