// Every clip the scenes name, as a player hears it: on a phone's speaker, which plays
// next to nothing below 300 Hz, and at its edges, where a clip that starts or stops
// on a loud sample clicks (a loop, where its end runs into its start).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "tests/support/SoundMeasures.h"

using namespace ash;
using namespace ash::test;

namespace {

// Every clip path in the scene files, and whether it loops: named on an object whose
// audio source loops (the music swaps name theirs beside it), or looped by the code.
std::map<std::string, bool> SceneClips() {
  std::map<std::string, bool> clips = {{"assets/sounds/stalker_looking.wav", true}};  // while she is seen
  std::function<void(const nlohmann::json&, bool)> walk = [&](const nlohmann::json& j, bool looping) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (s.rfind("assets/sounds/", 0) == 0) clips[s] = clips[s] || looping;
    } else if (j.is_object()) {
      bool loops = looping;
      if (j.contains("components"))
        for (const auto& c : j["components"])
          loops |= c.contains("fields") && c["fields"].value("loop", false);
      for (const auto& [key, value] : j.items()) walk(value, key == "children" ? false : loops);
    } else if (j.is_array()) {
      for (const auto& v : j) walk(v, looping);
    }
  };
  for (const char* scene : {"Scene1", "Menu"}) {
    std::ifstream in(std::string(ASHGROVE_SOURCE_DIR) + "/scenes/" + scene + ".json");
    walk(nlohmann::json::parse(in), false);
  }
  return clips;
}

// Two second-order high-passes at 300 Hz: a phone's small speaker, near enough.
std::vector<float> PhoneSpeaker(const std::vector<float>& x, double rate) {
  const double w = 2 * M_PI * 300 / rate, alpha = std::sin(w) / (2 * M_SQRT1_2), c = std::cos(w);
  const double a0 = 1 + alpha, b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0,
               a2 = (1 - alpha) / a0;
  std::vector<float> y = x;
  for (int pass = 0; pass < 2; ++pass) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : y) {
      const double in = v, out = b0 * in + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = in, y2 = y1, y1 = out;
      v = float(out);
    }
  }
  return y;
}

struct Loaded {
  std::string path;
  bool loops;
  AudioClipPtr clip;
  std::vector<float> mono;  // both channels averaged
};

std::vector<Loaded> LoadAll() {
  std::vector<Loaded> out;
  for (const auto& [path, loops] : SceneClips()) {
    auto clip = AudioClip::LoadFile(std::string(ASHGROVE_SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(clip) << clip.error();
    if (!clip) continue;
    const AudioClip& c = **clip;
    std::vector<float> mono(c.frames());
    for (size_t f = 0; f < c.frames(); ++f) {
      float s = 0;
      for (int k = 0; k < c.channels(); ++k) s += c.samples()[f * size_t(c.channels()) + size_t(k)];
      mono[f] = s / float(c.channels());
    }
    out.push_back({path, loops, *clip, std::move(mono)});
  }
  return out;
}

TEST(HouseClips, EveryClipIsHeardOnAPhonesSpeaker) {
  const std::vector<Loaded> clips = LoadAll();
  EXPECT_GE(clips.size(), 40u);
  for (const Loaded& c : clips) {
    const double full = Db(Rms(c.mono)), phone = Db(Rms(PhoneSpeaker(c.mono, c.clip->sampleRate())));
    // Within 12 dB: a quarter of its level left, so the beat, the step, the engine or
    // the chase still reads at the volume the whole mix is set to.
    EXPECT_GT(phone, full - 12) << c.path << ": " << full << " dBFS, on a phone " << phone;
  }
}

TEST(HouseClips, NoClipClipsOrClicksAtItsEdges) {
  for (const Loaded& c : LoadAll()) {
    const AudioClip& clip = *c.clip;
    const int ch = clip.channels();
    const std::vector<float>& s = clip.samples();
    // The typical step between two samples, over the whole clip.
    std::vector<float> steps;
    for (size_t i = size_t(ch); i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - size_t(ch)]));
    std::sort(steps.begin(), steps.end());
    const float typical = steps[steps.size() * 99 / 100];
    for (int k = 0; k < ch; ++k) {
      const float first = s[size_t(k)], last = s[s.size() - size_t(ch) + size_t(k)];
      EXPECT_LT(Peak(c.mono), 0.99f) << c.path;
      if (c.loops) {
        EXPECT_LE(std::fabs(first - last), 2 * typical + 1e-3f) << c.path << ": the seam of the loop";
      } else {
        EXPECT_LT(std::fabs(first), 0.01f) << c.path << ": starts on a loud sample";
        EXPECT_LT(std::fabs(last), 0.01f) << c.path << ": ends on a loud sample";
      }
    }
  }
}

}  // namespace
