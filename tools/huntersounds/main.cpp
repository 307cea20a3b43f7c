// Synthesises the hunters' sounds into assets/sounds/ as 16-bit mono WAV files:
// the mother's roar, her growl while hunting and breath while walking, and the old
// woman's whisper while she chases or follows a noise; the blows of their strikes:
// the mother's, the old woman's jump-scare screech and her killing hit.
//   huntersounds [--check] <output folder>
// Deterministic: each sound has a fixed seed. Loops end where they begin.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/synth/GeneratorMain.h"

namespace {

using namespace synth;

// A rasping voice: a falling sawtooth pitch roughened by noise and a slow tremor.
std::vector<double> Roar() {
  Noise noise{0x51ed270b9a3c4f11ull};
  const double length = 1.6;
  std::vector<double> out(size_t(length * kRate));
  LowPass body(1400), rasp(3000);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double pitch = 150 - 60 * t / length + 8 * std::sin(2 * kPi * 7 * t);
    phase += pitch / kRate;
    const double saw = 2 * (phase - std::floor(phase)) - 1;
    const double attack = std::min(1.0, t / 0.08);
    const double release = std::min(1.0, (length - t) / 0.5);
    out[i] = attack * release * (0.7 * body(saw) + 0.5 * rasp(noise.Next()) * (0.6 + 0.4 * saw));
  }
  return out;
}

// A low loop whose every component repeats a whole number of times over the length.
std::vector<double> Loop(double length, double baseHz, double breathHz, double noiseAmount, double cutoffHz,
                         uint64_t seed) {
  Noise noise{seed};
  std::vector<double> out(size_t(length * kRate));
  LowPass shape(cutoffHz);
  // Round the frequencies so the loop closes without a click.
  const double f = std::round(baseHz * length) / length;
  const double b = std::round(breathHz * length) / length;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double swell = 0.5 - 0.5 * std::cos(2 * kPi * b * t);
    const double tone = std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * 2 * f * t);
    out[i] = swell * (0.35 * tone + noiseAmount * shape(noise.Next()));
  }
  return out;
}

// A blow: a low body thump under a short crack of noise.
std::vector<double> Blow(double length, double thumpHz, double crack, uint64_t seed) {
  Noise noise{seed};
  std::vector<double> out(size_t(length * kRate));
  LowPass dull(2600);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    phase += (thumpHz * (1 + 1.5 * std::exp(-t * 30))) / kRate;
    const double thump = std::sin(2 * kPi * phase) * std::exp(-t * 14);
    out[i] = thump + crack * dull(noise.Next()) * std::exp(-t * 45);
  }
  return out;
}

// A screech: a rising, wavering shriek over a hiss, loud from the first moment.
std::vector<double> Screech(uint64_t seed) {
  Noise noise{seed};
  const double length = 1.2;
  std::vector<double> out(size_t(length * kRate));
  HighPass hiss(2500);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double pitch = 900 + 500 * t + 60 * std::sin(2 * kPi * 11 * t);
    phase += pitch / kRate;
    const double tone = std::sin(2 * kPi * phase) + 0.5 * std::sin(2 * kPi * 1.51 * phase);
    const double env = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.3);
    out[i] = env * (0.6 * tone + 0.7 * hiss(noise.Next()));
  }
  return out;
}

constexpr double kPeak = 0.8;      // every sound
constexpr double kOneShot = 0.02;  // seconds of fade-out of the sounds that do not loop

std::vector<Sound> Sounds() {
  return {
      {"hunter_roar.wav", Roar(), kPeak, kOneShot},
      {"hunter_growl.wav", Loop(2.0, 55, 1.5, 0.9, 500, 0x2545f4914f6cdd1dull), kPeak},
      {"hunter_breath.wav", Loop(3.0, 40, 0.67, 1.2, 900, 0x9e3779b97f4a7c15ull), kPeak},
      {"vorna_whisper.wav", Loop(2.0, 0, 2.0, 1.0, 4000, 0xd1b54a32d192ed03ull), kPeak},
      {"mom_blow.wav", Blow(0.45, 70, 1.5, 0x8cb92ba72f3d8dd7ull), kPeak, kOneShot},
      {"vorna_jumpscare.wav", Screech(0x94d049bb133111ebull), kPeak, kOneShot},
      {"vorna_hit.wav", Blow(0.7, 55, 1.2, 0xbf58476d1ce4e5b9ull), kPeak, kOneShot},
  };
}

}  // namespace

int main(int argc, char** argv) {
  return GeneratorMain(argc, argv, {"huntersounds", "hunter_sounds", Sounds});
}
