// Synthesises the music loops into assets/sounds/ as 16-bit mono WAV files: the
// house's background, its nightmare variant, the chase, and the menu's music box.
//   musicgen [--check] <output folder>
// Deterministic (fixed seeds); every loop ends where it begins, so it repeats without
// a click: each tone completes whole cycles over the loop, each note ends inside it.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "tools/synth/GeneratorMain.h"

namespace {

using namespace synth;

constexpr double kLength = 8.0;  // seconds of every loop

// The nearest frequency that fits whole cycles into the loop.
double Fit(double hz) { return std::round(hz * kLength) / kLength; }

double Sine(double hz, double t) { return std::sin(2 * kPi * Fit(hz) * t); }

std::vector<double> Silence() { return std::vector<double>(size_t(kLength * kRate), 0.0); }

// A struck note: quick attack, exponential decay, a few partials.
void Note(std::vector<double>& out, double start, double hz, double decay, double gain, double partials = 3) {
  const size_t from = size_t(start * kRate);
  const size_t n = std::min(out.size() - from, size_t(std::min(kLength - start, 6 / decay) * kRate));
  for (size_t i = 0; i < n; ++i) {
    const double u = double(i) / kRate;
    const double env =
        std::min(1.0, u / 0.004) * std::exp(-u * decay) * std::min(1.0, (double(n - i) / kRate) / 0.05);
    double s = 0;
    for (int k = 1; k <= int(partials); ++k) s += std::sin(2 * kPi * hz * k * u) / (k * k);
    out[from + i] += gain * env * s;
  }
}

// Drone under everything: a low fifth that breathes twice over the loop.
void Drone(std::vector<double>& out, double rootHz, double gain, double detune) {
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double swell = 0.75 + 0.25 * std::cos(2 * kPi * 2 / kLength * t);
    out[i] += gain * swell *
              (Sine(rootHz, t) + 0.6 * Sine(rootHz * 1.5, t) + 0.35 * Sine(rootHz + detune, t) +
               0.2 * Sine(rootHz * 2, t));
  }
}

// A bowed cluster high above the drone: close tones that beat, each swelling and
// fading over the loop at its own phase. What a phone's speaker keeps of the music,
// whose drone it cannot play.
void Strings(std::vector<double>& out, std::initializer_list<double> hz, double gain, double swells) {
  int k = 0;
  for (double f : hz) {
    const double phase = 2.1 * k++;
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = double(i) / kRate;
      const double swell = 0.5 - 0.5 * std::cos(2 * kPi * swells / kLength * t + phase);
      const double bow = Sine(f, t) + 0.45 * Sine(2 * f, t) + 0.2 * Sine(3 * f, t);
      out[i] += gain * swell * bow;
    }
  }
}

// The house: a dim drone, a few far, sparse notes and a thin, uneasy cluster.
std::vector<double> House() {
  auto out = Silence();
  Drone(out, 55, 0.25, 0.5);
  const double notes[][2] = {{0.5, 220}, {2.75, 207.65}, {4.5, 174.61}, {6.25, 164.81}};
  for (auto& n : notes) Note(out, n[0], n[1], 1.2, 0.18, 4);
  Strings(out, {329.63, 349.23, 493.88}, 0.1, 1);
  return out;
}

// Nightmare: the drone a semitone apart from itself, a slow heartbeat, shrill air.
std::vector<double> Nightmare() {
  auto out = Silence();
  Drone(out, 49, 0.25, 2.875);
  Noise noise{0x7f4a7c159e3779b9ull};
  HighPass air(3000);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    out[i] += 0.05 * (0.5 + 0.5 * Sine(0.5, t)) * air(noise.Next());
  }
  for (double beat = 0.25; beat < kLength - 0.5; beat += 1.0) {
    Note(out, beat, 48, 9, 0.55, 5);
    Note(out, beat + 0.28, 44, 11, 0.35, 5);
  }
  Strings(out, {293.66, 311.13, 415.3, 622.25}, 0.09, 2);
  return out;
}

// The chase: driving low pulses at 150 beats a minute with dissonant stabs.
std::vector<double> Chase() {
  auto out = Silence();
  Drone(out, 41.25, 0.1, 1.25);
  const double beat = 60.0 / 150;
  for (int b = 0; b * beat < kLength - 0.3; ++b) {
    Note(out, b * beat, 55, 14, 0.5, 6);
    if (b % 2 == 1) Note(out, b * beat, 110, 18, 0.2, 4);
    // Strings sawing in eighths between two notes a semitone apart: the urgency a
    // phone's speaker plays, where the low pulse is lost.
    for (int half = 0; half < 2; ++half)
      Note(out, (b + 0.5 * half) * beat, (b / 4) % 2 ? 233.08 : 220, 22, 0.45, 6);
    if (b % 8 == 0) {
      Note(out, b * beat, 311.13, 3, 0.15, 5);
      Note(out, b * beat, 329.63, 3, 0.15, 5);
    }
  }
  return out;
}

// The menu: a music box playing a slow minor phrase over a soft drone.
std::vector<double> MusicBox() {
  auto out = Silence();
  Drone(out, 55, 0.08, 0.25);
  const double a4 = 440;
  const int phrase[] = {0, 3, 7, 12, 10, 7, 3, 2, 0, 3, 7, 5, 3, 2, -2, 0};
  for (int i = 0; i < 16; ++i) Note(out, i * 0.5, a4 * std::pow(2.0, phrase[i] / 12.0), 2.5, 0.3, 2);
  return out;
}

constexpr double kPeak = 0.7;  // every loop, below the effects

std::vector<Sound> Sounds() {
  return {
      {"music_house.wav", House(), kPeak},
      {"music_nightmare.wav", Nightmare(), kPeak},
      {"music_chase.wav", Chase(), kPeak},
      {"music_menu.wav", MusicBox(), kPeak},
  };
}

}  // namespace

int main(int argc, char** argv) { return GeneratorMain(argc, argv, {"musicgen", "music", Sounds}); }
