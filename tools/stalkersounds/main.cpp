// Synthesises the stalker's sounds into assets/sounds/ as 16-bit mono WAV files: the
// sting when she is seen from near, a duller one from afar, and the loop that plays
// while the player keeps looking at her.
//   stalkersounds [--check] <output folder>
// Deterministic: each sound has a fixed seed. The loop ends where it begins.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/synth/GeneratorMain.h"

namespace {

using namespace synth;

// A cluster of close, detuned tones that beat against each other, struck hard and
// left to ring, over a burst of bright noise.
std::vector<double> Sting(double length, double baseHz, double brightness, uint64_t seed) {
  Noise noise{seed};
  std::vector<double> out(size_t(length * kRate));
  LowPass air(brightness);
  const double ratios[] = {1.0, 1.059, 1.122, 1.498, 2.12};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    double tone = 0;
    for (double r : ratios) tone += std::sin(2 * kPi * baseHz * r * t + 3 * r);
    const double strike = std::exp(-t * 9.0);
    const double ring = std::min(1.0, t / 0.01) * std::exp(-t * 2.2 / length);
    out[i] = ring * 0.25 * tone + strike * 0.8 * air(noise.Next());
  }
  return out;
}

// A high, wavering drone with a breath under it. The tones repeat a whole number of
// times over the length; the breath's continuation past the end is faded into its
// start, so the loop closes without a click.
std::vector<double> Looking(double length, uint64_t seed) {
  Noise noise{seed};
  std::vector<double> out(size_t(length * kRate) + kRate / 10);
  LowPass breath(700);
  auto whole = [length](double hz) { return std::round(hz * length) / length; };
  const double a = whole(660), b = whole(697), c = whole(990), wobble = whole(5), swell = whole(0.667);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double trem = 0.75 + 0.25 * std::sin(2 * kPi * wobble * t);
    const double s = 0.5 - 0.5 * std::cos(2 * kPi * swell * t);
    const double tone =
        std::sin(2 * kPi * a * t) + 0.8 * std::sin(2 * kPi * b * t) + 0.3 * std::sin(2 * kPi * c * t);
    out[i] = trem * 0.3 * tone + (0.3 + 0.7 * s) * 0.9 * breath(noise.Next());
  }
  FoldTail(out, kRate / 10, Crossfade::kLinear);
  return out;
}

std::vector<Sound> Sounds() {
  return {
      {"stalker_see.wav", Sting(1.4, 233, 6000, 0x6a09e667f3bcc908ull), 0.85, 0.05},
      {"stalker_see_far.wav", Sting(1.8, 156, 2200, 0xbb67ae8584caa73bull), 0.6, 0.05},
      {"stalker_looking.wav", Looking(3.0, 0x3c6ef372fe94f82bull), 0.7},
  };
}

}  // namespace

int main(int argc, char** argv) {
  return GeneratorMain(argc, argv, {"stalkersounds", "stalker_sounds", Sounds});
}
