// Synthesises the house's ambience into assets/sounds/ as 16-bit WAV files: the room
// tone, wind at the windows, creaks and knocks, the heartbeat, several takes of each
// hunter's breathing, growl and whisper.
//   ambiencesounds <output folder>          writes the files
//   ambiencesounds --check <output folder>  exits 1 when a file differs from what it would write
// Deterministic: every sound has its own fixed seed. Loops end where they begin.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/synth/GeneratorMain.h"

namespace {

using namespace synth;

// A two-pole resonator: noise through it whistles or rings at hz.
struct Resonator {
  double y1 = 0, y2 = 0;
  double operator()(double x, double hz, double q) {
    const double w = 2 * kPi * hz / kRate, r = std::exp(-w / (2 * q));
    const double y = (1 - r) * x + 2 * r * std::cos(w) * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Renders length + overlap seconds and folds the overlap back onto the start, so the
// loop closes without a seam.
template <typename F>
Samples Loop(double length, double overlap, F sample) {
  Samples out(size_t(length * kRate) + size_t(overlap * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = sample(double(i) / kRate);
  FoldTail(out, size_t(overlap * kRate), Crossfade::kEqualPower);
  return out;
}

// The house breathing: a low rumble, a faint mains hum and air in the rooms.
Samples RoomTone() {
  Noise noise{0x8f1bbcdcbfa53e0bull};
  LowPass rumble(90), rumble2(40);
  HighPass air(2500), mid(300);
  LowPass airTop(7000), midTop(1400);
  return Loop(12, 0.6, [&](double t) {
    const double n = noise.Next();
    // The mains' overtones and the rooms' own murmur sit where a phone's speaker plays,
    // so the house is not silent there; the rumble is for headphones.
    double buzz = 0;
    for (int h = 2; h <= 8; ++h) buzz += std::sin(2 * kPi * 50 * h * t) / h;
    const double murmur = 0.7 + 0.3 * std::sin(2 * kPi * t / 6);
    return 2.2 * rumble2(rumble(n)) + 0.012 * std::sin(2 * kPi * 50 * t) + 0.004 * buzz +
           0.05 * airTop(air(n)) + 0.09 * murmur * midTop(mid(n));
  });
}

// Gusts at a window frame: rushing noise and a thin whistle that rises with the gust.
Samples Wind() {
  Noise noise{0x94d049bb133111ebull};
  LowPass body(700);
  Resonator whistle;
  const double L = 10;
  return Loop(L, 1.0, [&](double t) {
    const double gust = 0.55 + 0.25 * std::sin(2 * kPi * t / L * 1) +
                        0.15 * std::sin(2 * kPi * t / L * 3 + 1.3) +
                        0.05 * std::sin(2 * kPi * t / L * 7 + 0.4);
    const double n = noise.Next();
    return gust * (0.8 * body(n) + 0.04 * whistle(n, 600 + 500 * gust, 40));
  });
}

// Wood under load: stick-slip pulses whose rate wanders, ringing in the board.
Samples Creak(int take) {
  Noise noise{0xbf58476d1ce4e5b9ull + uint64_t(take) * 77};
  const double length = 0.6 + 0.2 * take;
  const double rate0 = 40 + 18 * take, body = 380 + 140 * take;
  Resonator board, board2;
  Samples s(size_t(length * kRate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate, u = t / length;
    phase += (rate0 * (1 + 0.6 * std::sin(kPi * u) + 0.1 * noise.Next())) / kRate;
    double pulse = 0;
    if (phase >= 1) {
      phase -= 1;
      pulse = 1;
    }
    const double env = std::sin(kPi * u) * (0.7 + 0.3 * std::sin(2 * kPi * 3 * u));
    s[i] = env * (board(pulse, body, 12) + 0.5 * board2(pulse, body * 2.3, 9) + 0.02 * noise.Next());
  }
  FadeEdges(s, 0.01, 0.05);
  return s;
}

// Knuckles on a far door: two or three dull thuds.
Samples Knock(int take) {
  Noise noise{0x2127599bf4325c37ull + uint64_t(take) * 131};
  const int knocks = 2 + take % 2;
  const double gap = 0.24 + 0.06 * take, hz = 95 + 20 * take;
  Samples s(size_t((gap * knocks + 0.5) * kRate));
  LowPass thud(500);
  for (int k = 0; k < knocks; ++k) {
    const size_t at = size_t(gap * k * kRate);
    const double level = k == knocks - 1 ? 0.8 : 1.0;
    for (size_t i = at; i < s.size(); ++i) {
      const double u = double(i - at) / kRate;
      // The knuckle on the panel: its ring above the thud is what carries through a house.
      const double panel = std::exp(-u * 55) *
                           (0.7 * std::sin(2 * kPi * 4.1 * hz * u) + 0.35 * std::sin(2 * kPi * 9.3 * hz * u));
      s[i] += level * (std::exp(-u * 30) * (std::sin(2 * kPi * hz * u) + 0.6 * thud(noise.Next())) + panel);
    }
  }
  FadeEdges(s, 0.002, 0.1);
  return s;
}

// One beat: lub, then a softer dub; looped at pitch 1 it is 75 beats a minute.
Samples Heartbeat() {
  Samples s(size_t(0.8 * kRate));
  Noise noise{0x6c8e9cf570932bd5ull};
  LowPass chestTop(900);
  HighPass chestLow(250);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    // The thud in the chest wall, dull noise on each sound.
    const double chest = chestTop(chestLow(noise.Next()));
    const double lub = std::exp(-t * 40) * std::min(1.0, t / 0.004);
    const double d0 = t - 0.22;
    const double dub = d0 > 0 ? 0.65 * std::exp(-d0 * 50) * std::min(1.0, d0 / 0.004) : 0.0;
    double v = 2.2 * (lub + dub) * chest;
    if (t < 0.18) v += std::exp(-t * 28) * std::sin(2 * kPi * 52 * t) * std::min(1.0, t / 0.008);
    const double d = t - 0.22;
    if (d > 0 && d < 0.2)
      v += 0.65 * std::exp(-d * 34) * std::sin(2 * kPi * 64 * d) * std::min(1.0, d / 0.008);
    // Overdriven, as a heart heard from inside the head: the overtones carry the beat
    // on a phone's speaker, which plays nothing of 52 Hz itself.
    s[i] = std::tanh(3.5 * v) / std::tanh(3.5);
  }
  return s;
}

// A heavy breath through the nose and an open mouth: in, a held moment, out with a rasp.
Samples Breath(int take, bool hunter) {
  Noise noise{0x9e3779b97f4a7c15ull * uint64_t(take + (hunter ? 3 : 11))};
  const double length = (hunter ? 2.6 : 2.2) + 0.25 * take;
  const double inEnd = length * (0.38 + 0.03 * take), outStart = inEnd + 0.15;
  LowPass mouth(hunter ? 900 + 90 * take : 2200 + 200 * take);
  HighPass thin(hunter ? 120 : 900);
  Samples s(size_t(length * kRate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    double env = 0;
    if (t < inEnd)
      env = 0.6 * std::sin(kPi / 2 * t / inEnd);
    else if (t > outStart)
      env = std::sin(kPi * (t - outStart) / (length - outStart));
    phase += (hunter ? 42 + 4 * take : 160 + 15 * take) * (1 + 0.05 * std::sin(2 * kPi * 5 * t)) / kRate;
    const double rasp = t > outStart ? 0.35 * (2 * (phase - std::floor(phase)) - 1) : 0;
    s[i] = env * thin(mouth(noise.Next() + rasp));
  }
  FadeEdges(s, 0.02, 0.08);
  return s;
}

// A low growl from the throat: a rough sawtooth that wavers and swells.
Samples Growl(int take) {
  Noise noise{0x2545f4914f6cdd1dull + uint64_t(take) * 999};
  const double length = 1.8 + 0.3 * take, base = 52 + 7 * take;
  LowPass body(900 + 90 * take);
  Samples s(size_t(length * kRate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate, u = t / length;
    phase += base * (1 + 0.12 * std::sin(2 * kPi * (3 + take) * t) + 0.04 * noise.Next()) / kRate;
    const double saw = 2 * (phase - std::floor(phase)) - 1;
    const double env = std::pow(std::sin(kPi * u), 0.6) * (0.8 + 0.2 * std::sin(2 * kPi * 2.5 * t));
    s[i] = env * body(0.7 * saw + 0.6 * noise.Next() * (0.5 + 0.5 * saw));
  }
  FadeEdges(s, 0.03, 0.1);
  return s;
}

// The old woman's hissed words: bursts of breathy noise shaped like syllables.
Samples Whisper(int take) {
  Noise noise{0xd1b54a32d192ed03ull + uint64_t(take) * 313};
  const double length = 1.6 + 0.3 * take;
  HighPass hiss(1800);
  Resonator formant;
  Samples s(size_t(length * kRate));
  const double syllable = 0.19 + 0.03 * take;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double k = std::fmod(t, syllable) / syllable;
    const double env =
        std::pow(std::sin(kPi * k), 2) * (0.6 + 0.4 * std::sin(2 * kPi * t / length * 2 + take));
    const double n = noise.Next();
    s[i] = env * (hiss(n) + 0.3 * formant(n, 2600 + 700 * std::sin(2 * kPi * t * 1.3), 6));
  }
  FadeEdges(s, 0.02, 0.1);
  return s;
}

std::vector<Sound> Sounds() {
  std::vector<Sound> out;
  auto takes = [&](const char* name, int count, double peak, auto make) {
    for (int i = 1; i <= count; ++i) out.push_back({name + std::to_string(i) + ".wav", make(i), peak});
  };
  out.push_back({"room_tone.wav", RoomTone(), 0.5});
  out.push_back({"wind.wav", Wind(), 0.6});
  takes("creak_", 4, 0.7, Creak);
  takes("knock_", 3, 0.75, Knock);
  out.push_back({"heartbeat.wav", Heartbeat(), 0.85});
  takes("hunter_breath_", 4, 0.8, [](int i) { return Breath(i, true); });
  takes("hunter_growl_", 3, 0.8, Growl);
  takes("vorna_breath_", 3, 0.8, [](int i) { return Breath(i, false); });
  takes("vorna_whisper_", 3, 0.7, Whisper);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  return GeneratorMain(argc, argv, {"ambiencesounds", "ambience_sounds", Sounds});
}
