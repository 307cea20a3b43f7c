#pragma once
// The joints of the three women, shared by the figure generator (which models each
// bone's flesh in that bone's space) and the scene generator (which makes the joints
// the clips turn). Rest rotations are all identity; positions are metres with the
// feet at y 0, facing +z.
#include <cmath>
#include <string>
#include <vector>

namespace figurerig {

struct Joint {
  std::string name;
  int parent;     // index into the joints, -1: the figure's root object
  float x, y, z;  // rest position in the figure's space
};

struct Build {
  float scale;       // height over 1.7 m
  float hunch;       // degrees the upper body leans forward from the waist
  float crane;       // metres the head sits ahead of the hunched neck
  bool armsOnSpine;  // hunters swing their arms with the chest; the stalker's hang free
};

inline Build BuildOf(const std::string& kind) {
  if (kind == "vorna") return {1.6f / 1.7f, 30, 0.07f, true};
  if (kind == "ilvane") return {1.94f / 1.7f, 0, 0, false};
  return {1.8f / 1.7f, 9, 0.03f, true};  // mom
}

// The waist, about which the upper body leans.
inline void Waist(const Build& b, float& y) { y = 1.08f * b.scale; }

// Moves a design-space point of the upper body to its hunched place.
inline void Hunch(const Build& b, float& y, float& z) {
  float wy;
  Waist(b, wy);
  const float a = b.hunch * 3.14159265f / 180, dy = y - wy, dz = z;
  y = wy + dy * std::cos(a) - dz * std::sin(a);
  z = dy * std::sin(a) + dz * std::cos(a);
}

inline std::vector<Joint> Rig(const std::string& kind) {
  const Build b = BuildOf(kind);
  const float s = b.scale;
  std::vector<Joint> j;
  auto add = [&](const std::string& name, int parent, float x, float y, float z) {
    j.push_back({name, parent, x * s, y * s, z * s});
    return int(j.size()) - 1;
  };
  const int hips = add("Hips", -1, 0, 0.96f, 0);
  const int spine = add("Spine", hips, 0, 1.08f, 0);
  // The head hangs from the root so that the game may turn it freely; the clips move it
  // with the neck.
  float hy = 1.53f * s, hz = 0;
  Hunch(b, hy, hz);
  j.push_back({"Head", -1, 0, hy, hz + b.crane});
  const int head = int(j.size()) - 1;
  j.push_back({"Jaw", head, 0, hy + 0.045f * s, hz + b.crane + 0.03f * s});
  for (int side : {-1, 1}) {
    const std::string n = side < 0 ? "L" : "R";
    float sy = 1.41f * s, sz = 0;
    Hunch(b, sy, sz);
    const float sx = 0.165f * side * s;
    j.push_back({"Arm" + n, b.armsOnSpine ? spine : -1, sx, sy, sz});
    const int arm = int(j.size()) - 1;
    j.push_back({"Forearm" + n, arm, sx + 0.02f * side * s, sy - 0.28f * s, sz + 0.01f * s});
    const int fore = int(j.size()) - 1;
    j.push_back({"Hand" + n, fore, sx + 0.03f * side * s, sy - 0.54f * s, sz + 0.03f * s});
  }
  for (int side : {-1, 1}) {
    const std::string n = side < 0 ? "L" : "R";
    const int leg = add("Leg" + n, hips, 0.085f * side, 0.93f, 0);
    const int shin = add("Shin" + n, leg, 0.09f * side, 0.51f, 0);
    add("Foot" + n, shin, 0.09f * side, 0.08f, 0);
  }
  return j;
}

inline int Find(const std::vector<Joint>& joints, const std::string& name) {
  for (size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == name) return int(i);
  return -1;
}

// "Hips/Spine/ArmL": the joint's path below the figure's root.
inline std::string PathOf(const std::vector<Joint>& joints, int i) {
  std::string p = joints[i].name;
  for (int k = joints[i].parent; k >= 0; k = joints[k].parent) p = joints[k].name + "/" + p;
  return p;
}

// Where the eyes sit, from the head joint (left eye; the right mirrors x).
inline void EyeOffset(const std::string& kind, float& x, float& y, float& z) {
  const float s = BuildOf(kind).scale;
  x = -0.032f * s;
  y = 0.085f * s;
  z = 0.083f * s;
}

}  // namespace figurerig
