#include "Clips.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "FigureRig.h"
#include "Sdf.h"

namespace figuregen {
namespace {

using figurerig::Joint;

// Euler degrees turned as the engine does: z, then x, then y.
V Turn(V v, V e) {
  const float r = kPi / 180;
  const float cz = std::cos(e.z * r), sz = std::sin(e.z * r), cx = std::cos(e.x * r), sx = std::sin(e.x * r),
              cy = std::cos(e.y * r), sy = std::sin(e.y * r);
  v = {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
  v = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
  return {v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
}

// One pose: Euler angles per joint, and the hips' offset from rest.
struct Pose {
  std::map<std::string, V> turn;
  V hips{};
};

struct Clip {
  std::string name, wrap;
  float length;
  int keys;
  std::function<Pose(float)> pose;  // t in seconds
};

std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5f ? 0.0f : v);
  std::string s = b;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Vec(V v) {
  std::string out = "[";
  out.append(Num(v.x)).append(", ").append(Num(v.y)).append(", ").append(Num(v.z)).append("]");
  return out;
}

// Joints the clips turn, in the order their tracks are written.
const char* kTurned[] = {"Hips",  "Spine", "Jaw",   "ArmL",  "ForearmL", "HandL", "ArmR", "ForearmR",
                         "HandR", "LegL",  "ShinL", "FootL", "LegR",     "ShinR", "FootR"};

std::string Write(const std::string& kind, const Clip& c) {
  const auto rig = figurerig::Rig(kind);
  auto pos = [&](const std::string& n) {
    const Joint& j = rig[figurerig::Find(rig, n)];
    return V{j.x, j.y, j.z};
  };
  std::vector<float> times;
  for (int k = 0; k < c.keys; ++k) times.push_back(c.length * k / (c.keys - 1));
  std::string out = "{\n  \"name\": \"" + c.name + "\",\n  \"wrap\": \"" + c.wrap + "\",\n  \"tracks\": [\n";
  auto track = [&](const std::string& path, const char* property, const std::function<V(const Pose&)>& value,
                   bool last) {
    out += "    { \"path\": \"" + path + "\", \"property\": \"" + property + "\",\n      \"keys\": [";
    for (size_t k = 0; k < times.size(); ++k) {
      out += std::string(k ? ",\n                " : " ") + "{\"t\": " + Num(times[k]) +
             ", \"v\": " + Vec(value(c.pose(times[k]))) + "}";
    }
    out += std::string(" ] }") + (last ? "\n" : ",\n");
  };
  auto turnOf = [](const Pose& p, const std::string& n) {
    auto it = p.turn.find(n);
    return it == p.turn.end() ? V{} : it->second;
  };
  track(
      "Hips", "position", [&](const Pose& p) { return pos("Hips") + p.hips; }, false);
  for (const char* n : kTurned) {
    const int i = figurerig::Find(rig, n);
    const std::string path = figurerig::PathOf(rig, i);
    track(
        path, "rotation", [&, n](const Pose& p) { return turnOf(p, n); }, false);
  }
  // The head hangs from the root: it rides on the neck, wherever the hips and spine take it.
  track(
      "Head", "position",
      [&](const Pose& p) {
        const V hips = pos("Hips") + p.hips, h = turnOf(p, "Hips"), sp = turnOf(p, "Spine");
        const V spine = hips + Turn(pos("Spine") - pos("Hips"), h);
        return spine + Turn(Turn(pos("Head") - pos("Spine"), sp), h);
      },
      false);
  out.erase(out.size() - 2);  // the last track's comma
  out += "\n  ]\n}\n";
  return out;
}

float Wave(float t, float period, float phase = 0) { return std::sin(2 * kPi * (t / period + phase)); }

// Walking: the legs swing, the knees lift, the arms hang forward and barely move.
Pose Walk(float t, bool old) {
  const float w = Wave(t, 1), c = Wave(t, 1, 0.25f);
  Pose p;
  const float stride = old ? 18 : 24;
  p.turn["LegL"] = {-stride * w, 0, 0};
  p.turn["LegR"] = {stride * w, 0, 0};
  p.turn["ShinL"] = {28 * std::max(0.0f, -c) + 4, 0, 0};
  p.turn["ShinR"] = {28 * std::max(0.0f, c) + 4, 0, 0};
  p.turn["FootL"] = {-10 * w, 0, 0};
  p.turn["FootR"] = {10 * w, 0, 0};
  p.hips = {0.012f * w, -0.02f + 0.018f * std::fabs(c), 0};
  p.turn["Hips"] = {0, 6 * w, 3 * w};
  p.turn["Spine"] = {(old ? 4.0f : 7.0f) + 1.5f * std::fabs(c), -7 * w, -2 * w};
  if (old) {
    // Hands held up before her chest, fingers hooked.
    p.turn["ArmL"] = {-28 + 5 * w, 0, -6};
    p.turn["ArmR"] = {-30 - 5 * w, 0, 6};
    p.turn["ForearmL"] = {-62, 0, 10};
    p.turn["ForearmR"] = {-58, 0, -10};
    p.turn["HandL"] = {-25, 0, 0};
    p.turn["HandR"] = {-20, 0, 0};
    p.turn["Jaw"] = {6 + 3 * Wave(t, 0.5f), 0, 0};
  } else {
    // Arms a little ahead of her, as if reaching for someone in the dark.
    p.turn["ArmL"] = {-22 + 9 * w, 0, -4};
    p.turn["ArmR"] = {-22 - 9 * w, 0, 4};
    p.turn["ForearmL"] = {-24, 0, 0};
    p.turn["ForearmR"] = {-24, 0, 0};
    p.turn["HandL"] = {-10, 0, 0};
    p.turn["HandR"] = {-10, 0, 0};
    p.turn["Jaw"] = {10, 0, 0};
  }
  return p;
}

// Standing: slow breath, a sway, and now and then a hand that twitches.
Pose Idle(float t, bool old) {
  const float b = Wave(t, 3);
  Pose p;
  p.hips = {0.006f * Wave(t, 6), -0.005f + 0.004f * b, 0};
  p.turn["Spine"] = {3 + 2 * b, 2 * Wave(t, 6, 0.2f), 0};
  const float twitch = t > 1.9f && t < 2.2f ? std::sin((t - 1.9f) / 0.3f * kPi) : 0;
  p.turn["ArmL"] = {-6 + 2 * b, 0, -3};
  p.turn["ArmR"] = {-8 + 2 * b, 0, 3};
  p.turn["ForearmL"] = {old ? -55.0f : -12.0f, 0, 0};
  p.turn["ForearmR"] = {(old ? -50.0f : -14.0f) - 25 * twitch, 0, 0};
  p.turn["HandR"] = {-15 * twitch, 0, 20 * twitch};
  p.turn["Jaw"] = {(old ? 8.0f : 4.0f) + 4 * std::max(0.0f, b), 0, 0};
  return p;
}

float Ease(float t, float a, float b) {
  const float u = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
  return u * u * (3 - 2 * u);
}

// The mother's blow: both arms up, a lunge, a clawing swipe down, the jaw wide.
Pose Attack(float t) {
  const float up = Ease(t, 0.0f, 0.3f) - Ease(t, 0.3f, 0.55f),
              down = Ease(t, 0.3f, 0.55f) - Ease(t, 0.6f, 0.9f);
  Pose p;
  p.turn["ArmL"] = {-150 * up - 40 * down, 0, -15 * up};
  p.turn["ArmR"] = {-155 * up - 45 * down, 0, 15 * up};
  p.turn["ForearmL"] = {-30 * up - 20 * down, 0, 0};
  p.turn["ForearmR"] = {-30 * up - 20 * down, 0, 0};
  p.turn["HandL"] = {-30 * down, 0, 0};
  p.turn["HandR"] = {-30 * down, 0, 0};
  p.turn["Spine"] = {-8 * up + 28 * down, 0, 0};
  p.hips = {0, -0.04f * down, 0.12f * down};
  p.turn["LegL"] = {-20 * down, 0, 0};
  p.turn["ShinL"] = {20 * down, 0, 0};
  p.turn["LegR"] = {15 * down, 0, 0};
  p.turn["Jaw"] = {10 + 30 * (up + down), 0, 0};
  return p;
}

// The old woman's lunge at the player's face: she rears up from her hunch, throws
// her arms out and comes down at him with her mouth wide. It holds its last pose.
Pose Hit(float t) {
  const float rear = Ease(t, 0.0f, 0.25f), lunge = Ease(t, 0.25f, 0.5f);
  Pose p;
  p.turn["Spine"] = {-22 * rear + 40 * lunge, 0, 0};
  p.hips = {0, 0.06f * rear - 0.02f * lunge, 0.45f * lunge};
  p.turn["ArmL"] = {-130 * rear + 30 * lunge, 0, -35 * rear + 15 * lunge};
  p.turn["ArmR"] = {-135 * rear + 30 * lunge, 0, 35 * rear - 15 * lunge};
  p.turn["ForearmL"] = {-15 - 25 * lunge, 0, 0};
  p.turn["ForearmR"] = {-15 - 25 * lunge, 0, 0};
  p.turn["HandL"] = {-35 * lunge, 0, 0};
  p.turn["HandR"] = {-35 * lunge, 0, 0};
  p.turn["LegL"] = {-25 * lunge, 0, 0};
  p.turn["ShinL"] = {30 * lunge, 0, 0};
  p.turn["LegR"] = {20 * lunge, 0, 0};
  p.turn["Jaw"] = {8 + 40 * Ease(t, 0.1f, 0.45f), 0, 0};
  return p;
}

// The stalker only stands; her hands hang and her fingers sometimes tighten.
Pose Sway(float t) {
  Pose p;
  p.hips = {0.004f * Wave(t, 7), 0, 0};
  p.turn["Spine"] = {1.5f * Wave(t, 7, 0.3f), 0, 1.5f * Wave(t, 7)};
  const float grip = t > 4.5f && t < 5.1f ? std::sin((t - 4.5f) / 0.6f * kPi) : 0;
  p.turn["HandL"] = {-20 * grip, 0, 0};
  p.turn["HandR"] = {-12 * grip, 0, 0};
  p.turn["Jaw"] = {3 + 10 * grip, 0, 0};
  return p;
}

}  // namespace

std::vector<ClipFile> MakeClips() {
  std::vector<ClipFile> out;
  auto add = [&](const std::string& file, const std::string& kind, const Clip& c) {
    out.push_back({file, Write(kind, c)});
  };
  add("MomWalk.json", "mom", {"Walk", "loop", 1.0f, 17, [](float t) { return Walk(t, false); }});
  add("MomIdle.json", "mom", {"idle", "loop", 3.0f, 31, [](float t) { return Idle(t, false); }});
  add("MomAttack.json", "mom", {"attack", "once", 0.9f, 19, Attack});
  add("VornaWalk.json", "vorna", {"Walk", "loop", 1.0f, 17, [](float t) { return Walk(t, true); }});
  add("VornaIdle.json", "vorna", {"idle", "loop", 3.0f, 31, [](float t) { return Idle(t, true); }});
  add("VornaHit.json", "vorna", {"Hit", "clamp", 1.0f, 21, Hit});
  add("IlvaneSway.json", "ilvane", {"sway", "loop", 7.0f, 43, Sway});
  return out;
}

}  // namespace figuregen
