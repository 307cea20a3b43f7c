// Synthesises the house's object sounds into assets/sounds/ as 16-bit mono WAV files:
// door hinges, drawer slides, the metal box lid, the key pickup, a prop hitting the
// floor, the disc player's crackle, the generator's start and its hum (the crackle and
// the hum loop).
//   housesounds [--check] <output folder>
// Deterministic: every sound has its own fixed seed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tools/synth/GeneratorMain.h"

namespace {

using namespace synth;

// A dry hinge: a sawtooth of rising and falling pitch chopped by the stick-slip of the
// pin, over a little noise.
void AddCreak(Samples& out, Noise& noise, double from, double length, double pitch, double gain) {
  double phase = 0;
  HighPass air(1200);
  for (size_t i = size_t(from * kRate); i < out.size() && i < size_t((from + length) * kRate); ++i) {
    const double u = (double(i) / kRate - from) / length;
    const double hz = pitch * (1 + 0.35 * std::sin(kPi * u) + 0.08 * std::sin(2 * kPi * 5 * u));
    phase += hz / kRate;
    const double saw = 2 * std::fmod(phase, 1.0) - 1;
    const double chatter = 0.55 + 0.45 * std::sin(2 * kPi * (23 + 9 * u) * double(i) / kRate);
    out[i] += gain * std::sin(kPi * u) * (saw * chatter + 0.25 * air(noise.Next()));
  }
}

// A knock of wood on wood: a damped low tone with a noisy attack.
void AddKnock(Samples& out, Noise& noise, double at, double hz, double gain) {
  LowPass body(700);
  double phase = 0;
  for (size_t i = size_t(at * kRate); i < out.size(); ++i) {
    const double u = double(i) / kRate - at;
    if (u > 0.4) break;
    phase += 2 * kPi * hz * (1 + 0.5 * std::exp(-u * 50)) / kRate;
    out[i] += gain * std::exp(-u * 22) * (std::sin(phase) + 0.7 * std::exp(-u * 40) * body(noise.Next()));
  }
}

// Wood sliding in a runner: band-limited rumble with an uneven grain, ending in a stop.
void AddSlide(Samples& out, Noise& noise, double length, double gain) {
  LowPass low(420), grain(1800);
  for (size_t i = 0; i < out.size() && i < size_t(length * kRate); ++i) {
    const double u = double(i) / kRate / length;
    const double n = noise.Next();
    const double rough = 0.6 + 0.4 * std::sin(2 * kPi * 17 * u * length + 3 * std::sin(2 * kPi * 3 * u));
    out[i] += gain * std::sin(kPi * std::min(1.0, u * 1.2)) * rough * (low(n) * 2.5 + 0.3 * grain(n));
  }
}

// Struck sheet metal: a few inharmonic partials that ring on.
void AddClang(Samples& out, double at, double hz, double gain) {
  const double ratios[] = {1.0, 2.76, 5.40, 8.93};
  for (size_t i = size_t(at * kRate); i < out.size(); ++i) {
    const double u = double(i) / kRate - at;
    double s = 0;
    for (int k = 0; k < 4; ++k)
      s += std::exp(-u * (6 + 5 * k)) * std::sin(2 * kPi * hz * ratios[k] * u) / (k + 1);
    out[i] += gain * s;
  }
}

// A small bell-like ring of keys: bright partials, each struck a moment apart.
void AddJingle(Samples& out, Noise& noise) {
  const double strikes[3] = {0.0, 0.045, 0.11}, pitch[3] = {2350, 2780, 3320};
  for (int k = 0; k < 3; ++k)
    for (size_t i = size_t(strikes[k] * kRate); i < out.size(); ++i) {
      const double u = double(i) / kRate - strikes[k];
      const double ring = std::sin(2 * kPi * pitch[k] * u) + 0.5 * std::sin(2 * kPi * pitch[k] * 2.41 * u);
      out[i] += std::exp(-u * 14) * ring * 0.3 + std::exp(-u * 300) * 0.2 * noise.Next();
    }
}

struct HouseSound {
  const char* file;
  double seconds, peak;
  std::function<void(Samples&, Noise&)> make;
  bool loops = false;     // no fade at the end: it runs on into its start
  double fadeOut = 0.02;  // seconds, for a one-shot
};

const HouseSound kSounds[] = {
    {"door_open.wav", 1.3, 0.6,
     [](Samples& s, Noise& n) {
       AddKnock(s, n, 0.0, 180, 0.5);  // the latch
       AddCreak(s, n, 0.08, 1.05, 310, 0.35);
     }},
    {"door_close.wav", 1.3, 0.7,
     [](Samples& s, Noise& n) {
       AddCreak(s, n, 0.0, 0.95, 260, 0.3);
       AddKnock(s, n, 1.0, 95, 1.0);  // the door meets its frame
       AddKnock(s, n, 1.06, 210, 0.35);
     }},
    {"drawer_open.wav", 0.7, 0.55,
     [](Samples& s, Noise& n) {
       AddSlide(s, n, 0.6, 1.0);
       AddKnock(s, n, 0.58, 240, 0.3);
     }},
    {"drawer_close.wav", 0.7, 0.6,
     [](Samples& s, Noise& n) {
       AddSlide(s, n, 0.55, 1.0);
       AddKnock(s, n, 0.55, 130, 0.8);
     }},
    {"box_open.wav", 1.6, 0.65,
     [](Samples& s, Noise& n) {
       AddClang(s, 0.0, 410, 0.8);  // the crowbar bites
       AddCreak(s, n, 0.15, 0.9, 520, 0.22);
       AddClang(s, 1.05, 260, 0.6);  // the lid falls back
     }},
    {"box_locked.wav", 0.5, 0.5,
     [](Samples& s, Noise&) {
       AddClang(s, 0.0, 330, 0.7);
       AddClang(s, 0.09, 350, 0.4);
     }},
    {"key_pickup.wav", 0.6, 0.55, [](Samples& s, Noise& n) { AddJingle(s, n); }},
    // A loose thing hitting the boards: a knock with a short rattle after it.
    {"prop_hit.wav", 0.7, 0.8,
     [](Samples& s, Noise& n) {
       AddKnock(s, n, 0.0, 150, 1.0);
       AddKnock(s, n, 0.0, 640, 0.45);  // its own hard ring
       AddKnock(s, n, 0.13, 230, 0.35);
       AddKnock(s, n, 0.13, 910, 0.2);
       AddKnock(s, n, 0.22, 260, 0.15);
     }},
    // Surface noise of an old disc, looped while it turns.
    {"disc_crackle.wav", 2.2, 0.4,
     [](Samples& s, Noise& n) {
       LowPass hiss(3000);
       for (size_t i = 0; i < s.size(); ++i) {
         const double x = n.Next();
         s[i] = 0.15 * hiss(x) + (std::fabs(x) > 0.9992 ? 0.9 * x : 0.0);
       }
       FoldTail(s, size_t(0.2 * kRate), Crossfade::kLinear);
     },
     true},
    // The generator running: mains hum with its harmonics and a rough mechanical beat,
    // and the engine's firing rattling its sheet metal, the part a phone's speaker plays.
    {"generator_hum.wav", 2.2, 0.5,
     [](Samples& s, Noise& n) {
       LowPass rumble(180), rattleTop(2400);
       HighPass rattleLow(500);
       for (size_t i = 0; i < s.size(); ++i) {
         const double t = double(i) / kRate;
         double v = 0;
         for (int h = 1; h <= 5; ++h) v += std::sin(2 * kPi * 50 * h * t) / h;
         const double firing = std::fmod(t * 25, 1.0);  // 25 strokes a second, whole over the loop
         const double rattle = std::exp(-firing * 9) * rattleTop(rattleLow(n.Next()));
         s[i] = v * (0.8 + 0.2 * std::sin(2 * kPi * 25 * t)) + 0.6 * rumble(n.Next()) + 4.5 * rattle;
       }
       FoldTail(s, size_t(0.2 * kRate), Crossfade::kLinear);
     },
     true},
    // The generator starting: the starter turns the engine over (its whine and the chug
    // of each compression), the engine catches and runs up to speed, and the last
    // second is the running engine of the hum above, faded out as the hum's loop rises.
    {"generator_start.wav", 2.4, 0.5,
     [](Samples& s, Noise& n) {
       LowPass rumble(180), rattleTop(2400), chug(300), whineTop(1500);
       HighPass rattleLow(500);
       double strokes = 0, whine = 0;
       for (size_t i = 0; i < s.size(); ++i) {
         const double t = double(i) / kRate;
         const double c = std::clamp((t - 0.7) / 0.8, 0.0, 1.0), caught = c * c * (3 - 2 * c);
         strokes += (6 + 19 * caught) / kRate;  // 6 a second cranking, 25 running
         const double stroke = std::fmod(strokes, 1.0);
         double v = 0;
         for (int h = 1; h <= 5; ++h) v += std::sin(2 * kPi * 2 * h * strokes) / h;
         const double rattle = std::exp(-stroke * 9) * rattleTop(rattleLow(n.Next()));
         const double engine =
             v * (0.8 + 0.2 * std::sin(2 * kPi * strokes)) + 0.6 * rumble(n.Next()) + 4.5 * rattle;
         whine += (380 + 120 * std::min(t / 0.7, 1.0)) / kRate;
         const double starter =
             (1 - caught) * std::min(t / 0.05, 1.0) *
             (0.5 * whineTop(2 * std::fmod(whine, 1.0) - 1) + 2.5 * std::exp(-stroke * 6) * chug(n.Next()));
         s[i] = (0.3 + 0.7 * caught) * engine + starter;
       }
     },
     false, 0.3},
};

std::vector<Sound> Sounds() {
  std::vector<Sound> out;
  uint64_t seed = 0x51ed27a4c3b19f07ull;
  for (const HouseSound& sound : kSounds) {
    Noise noise{seed += 0x9e3779b97f4a7c15ull};
    Samples samples(size_t(sound.seconds * kRate), 0.0);
    sound.make(samples, noise);
    out.push_back({sound.file, std::move(samples), sound.peak, sound.loops ? 0.0 : sound.fadeOut});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) { return GeneratorMain(argc, argv, {"housesounds", "house_sounds", Sounds}); }
