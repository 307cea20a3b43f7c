// Synthesises the footstep (stereo) and click sounds into assets/sounds/ as 16-bit WAV files.
//   soundgen <output folder>          writes the files
//   soundgen --check <output folder>  exits 1 when a file differs from what it would write
// Output is deterministic: every variant has its own fixed seed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/synth/GeneratorMain.h"

namespace {

using namespace synth;

// ear 0 left, 1 right: the two sides share the knocks and differ in their noise.
std::vector<double> WoodStep(int variant, int ear) {
  Noise noise{0x9e3779b97f4a7c15ull * uint64_t(variant + 1) + uint64_t(ear) * 0x632be59bd9b4e019ull};
  const double length = 0.70 + 0.03 * variant;
  std::vector<double> out(size_t(length * kRate));
  const double knockHz = 70 + 9 * variant, boardHz = 310 + 35 * variant;
  LowPass body(900 + 120 * variant);
  HighPass click(2500);
  const double creakHz = 380 + 45 * variant;
  const bool creaks = variant % 2 == 1;
  double phase[2] = {0, 0}, creakPhase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // Heel then toe: two knocks 60 ms apart.
    double s = 0;
    const double starts[2] = {0.0, 0.06 + 0.005 * variant};
    for (int k = 0; k < 2; ++k) {
      if (t < starts[k]) continue;
      const double u = t - starts[k];
      phase[k] += 2 * kPi * knockHz * (1 + 0.6 * std::exp(-u * 60)) / kRate;
      s += (k == 0 ? 0.9 : 0.55) * std::exp(-u * 38) * std::sin(phase[k]);
      // The board itself rings higher than the knock; it is what a phone's speaker
      // plays of a step, where the knock's low body is lost.
      s += (k == 0 ? 0.8 : 0.5) * std::exp(-u * 70) *
           (std::sin(2 * kPi * boardHz * u) + 0.5 * std::sin(2 * kPi * boardHz * 2.3 * u));
    }
    const double n = noise.Next();
    s += 0.5 * std::exp(-t * 55) * body(n);
    s += 0.18 * std::exp(-t * 140) * click(n);
    if (creaks && t > 0.08 && t < 0.34) {
      const double u = (t - 0.08) / 0.26;
      creakPhase += 2 * kPi * creakHz * (1 + 0.15 * std::sin(2 * kPi * 7 * u)) / kRate;
      const double saw = 2 * std::fmod(creakPhase / (2 * kPi), 1.0) - 1;
      s += 0.07 * std::sin(kPi * u) * saw * (0.6 + 0.4 * std::sin(2 * kPi * 31 * t));
    }
    out[i] = s;
  }
  return out;
}

// A step on soil, leaves or a rug: a soft thud under a crunch of many short grains.
std::vector<double> SoftStep(int variant, int ear) {
  Noise noise{0xc2b2ae3d27d4eb4full * uint64_t(variant + 7) + uint64_t(ear) * 0x632be59bd9b4e019ull};
  const double length = 0.72 + 0.025 * variant;
  std::vector<double> out(size_t(length * kRate));
  LowPass thud(180 + 20 * variant);
  LowPass grainTone(2600 + 300 * variant);
  HighPass grainCut(500);
  // Grain onsets spread over the first 0.22 s of the step.
  std::vector<double> grains;
  for (int g = 0; g < 28 + 4 * variant; ++g) grains.push_back(0.22 * std::pow((noise.Next() + 1) / 2, 1.6));
  std::sort(grains.begin(), grains.end());
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double n = noise.Next();
    double s = 1.6 * std::exp(-t * 25) * thud(n);
    double grainEnv = 0;
    for (double g : grains)
      if (t >= g && t < g + 0.012) grainEnv += std::exp(-(t - g) * 400);
    s += 0.35 * std::min(grainEnv, 2.0) * grainCut(grainTone(n));
    s += 0.05 * std::exp(-t * 9) * grainTone(n);
    out[i] = s;
  }
  return out;
}

// A short dry click for menu buttons.
std::vector<double> Click() {
  Noise noise{0x2545f4914f6cdd1dull};
  std::vector<double> out(size_t(0.08 * kRate));
  HighPass cut(1200);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    phase += 2 * kPi * 1800 / kRate;
    out[i] = std::exp(-t * 90) * (0.6 * std::sin(phase) + 0.5 * cut(noise.Next()));
  }
  return out;
}

// Two feet: the sides of a step, interleaved, one foot a little nearer one ear.
std::vector<double> Stereo(std::vector<double> (*step)(int, int), int variant) {
  const std::vector<double> l = step(variant, 0), r = step(variant, 1);
  const double lean = variant % 2 ? 0.8 : 1.0;
  std::vector<double> out(2 * std::min(l.size(), r.size()));
  for (size_t i = 0; i < out.size() / 2; ++i) {
    out[2 * i] = l[i] * lean;
    out[2 * i + 1] = r[i] * (1.8 - lean);
  }
  return out;
}

// Every clip fades out over its last 20 ms so it never ends on a click.
std::vector<Sound> Sounds() {
  std::vector<Sound> out;
  for (int v = 0; v < 5; ++v) {
    const std::string n = std::to_string(v + 1);
    out.push_back({"footstep_wood_" + n + ".wav", Stereo(&WoodStep, v), 0.7, 0.02, 2});
    out.push_back({"footstep_soft_" + n + ".wav", Stereo(&SoftStep, v), 0.55, 0.02, 2});
  }
  out.push_back({"click.wav", Click(), 0.5, 0.02});
  return out;
}

}  // namespace

int main(int argc, char** argv) { return GeneratorMain(argc, argv, {"soundgen", "sounds", Sounds}); }
