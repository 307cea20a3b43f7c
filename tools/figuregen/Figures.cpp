#include "Figures.h"

#include <cmath>
#include <functional>

namespace figuregen {
namespace {

using figurerig::Build;
using figurerig::Joint;

// How each woman differs: her dress, her hair, her hands.
struct Look {
  float hemRadius;     // the skirt's radius at the hem
  float hemY;          // the hem's height
  float sleeveEnd;     // 0: bare arms, 1: sleeves to the elbow, 2: to the wrist
  float fingerLength;  // of the middle finger
  int hair;            // 0: long and loose, 1: a thin bun, 2: a black curtain to the waist
  bool shawl;          // a knitted shawl over hunched shoulders
  float gaunt;         // how deep the cheeks and eyes sink
};

Look LookOf(const std::string& kind) {
  if (kind == "vorna") return {0.27f, 0.1f, 2, 0.1f, 1, true, 1.3f};
  if (kind == "ilvane") return {0.26f, 0.03f, 2, 0.115f, 2, false, 1.0f};
  return {0.29f, 0.07f, 1, 0.1f, 0, false, 0.9f};  // mom
}

// Distance and material, built up primitive by primitive.
struct Acc {
  float d = 1e6f;
  int m = kSkin;
  void Add(float nd, int mat, float k = 0) {
    if (nd < d) m = mat;
    d = SmoothMin(d, nd, k);
  }
  void Cut(float c, float k, int mat = -1) {
    const float before = d;
    d = SmoothSub(d, c, k);
    if (mat >= 0 && d > before + 0.002f) m = mat;
  }
};

using Design = std::function<void(V, Acc&)>;

// Vertical folds that deepen toward the hem, and a ragged hem.
float Folds(V q, float top, float hemY, float depth) {
  const float t = std::clamp((top - q.y) / (top - hemY), 0.0f, 1.0f);
  const float a = std::atan2(q.x, q.z);
  const float wave =
      std::sin(a * 9 + 2.0f * Noise({q.x * 6, q.y * 2, q.z * 6})) + 0.5f * std::sin(a * 17 + 1.3f + 3 * q.y);
  return depth * t * t * wave;
}

void Pelvis(const Look& l, V q, Acc& a) {
  a.Add(Ellipsoid(q, {0, 0.97f, 0}, {0.16f, 0.12f, 0.11f}), kCloth);
  // The skirt: a cone from the waist to the hem with folds, its hem torn unevenly.
  float skirt = Cone(q, {0, 1.05f, 0}, {0, l.hemY + 0.02f, 0}, 0.13f, l.hemRadius);
  skirt += Folds(q, 1.0f, l.hemY, 0.014f);
  const float hem = l.hemY + 0.035f * Noise({q.x * 14, 0, q.z * 14}) - q.y;
  a.Add(std::max(skirt, hem), kCloth, 0.03f);
}

void Torso(const Look& l, bool stalker, V q, Acc& a) {
  a.Add(Ellipsoid(q, {0, 1.13f, 0}, {0.12f, 0.1f, 0.085f}), kCloth);
  a.Add(Ellipsoid(q, {0, 1.3f, 0.005f}, {0.145f, 0.14f, 0.092f}), kCloth, 0.06f);
  // Shoulders, bony and narrow.
  a.Add(Cone(q, {-0.15f, 1.405f, -0.01f}, {0.15f, 1.405f, -0.01f}, 0.045f, 0.045f), kCloth, 0.05f);
  // Ribs showing through the thin cloth.
  for (int r = 0; r < 4; ++r) {
    const float y = 1.22f + r * 0.04f;
    a.Add(Cone(q, {-0.12f, y, 0.03f}, {0.12f, y, 0.03f}, 0.06f, 0.06f) + 0.028f, kCloth, 0.03f);
  }
  // A neckline low enough to show the collarbones.
  const float neckline = Ellipsoid(q, {0, 1.42f, 0.08f}, {0.09f, 0.07f, 0.06f});
  a.Cut(neckline, 0.01f);
  a.Add(Cone(q, {-0.1f, 1.405f, 0.045f}, {-0.015f, 1.39f, 0.07f}, 0.012f, 0.01f), kSkin, 0.02f);
  a.Add(Cone(q, {0.1f, 1.405f, 0.045f}, {0.015f, 1.39f, 0.07f}, 0.012f, 0.01f), kSkin, 0.02f);
  a.Add(Ellipsoid(q, {0, 1.38f, 0.02f}, {0.085f, 0.05f, 0.05f}), kSkin, 0.03f);
  // The neck, long and thin, with its tendons.
  a.Add(Cone(q, {0, 1.38f, 0.0f}, {0, 1.58f, 0.01f}, 0.042f, 0.036f), kSkin, 0.03f);
  for (int side : {-1, 1})
    a.Add(Cone(q, {0.025f * side, 1.42f, 0.035f}, {0.035f * side, 1.56f, 0.02f}, 0.009f, 0.007f), kSkin,
          0.01f);
  if (l.shawl) {
    // A dowager's hump under a shawl that hangs to the waist.
    a.Add(Sphere(q, {0, 1.37f, -0.075f}, 0.085f), kShawl, 0.05f);
    float shawl = Cone(q, {0, 1.44f, -0.02f}, {0, 1.15f, 0.0f}, 0.11f, 0.2f);
    shawl += 0.006f * std::sin(q.y * 90 + 6 * Noise({q.x * 20, 0, q.z * 20}));
    a.Add(std::max(shawl, 1.13f - q.y + 0.03f * Noise({q.x * 12, 0, q.z * 12})), kShawl, 0.015f);
  }
  (void)stalker;
}

// The skull and the upper face; the jaw is its own bone.
void Head(const Look& l, V q, Acc& a) {
  const float g = l.gaunt;
  a.Add(Ellipsoid(q, {0, 1.645f, -0.005f}, {0.072f, 0.098f, 0.088f}), kSkin);
  a.Add(Ellipsoid(q, {0, 1.6f, 0.03f}, {0.062f, 0.07f, 0.066f}), kSkin, 0.03f);
  for (int side : {-1, 1}) {
    a.Add(Sphere(q, {0.046f * side, 1.622f, 0.058f}, 0.022f), kSkin, 0.02f);                     // cheekbone
    a.Add(Ellipsoid(q, {0.074f * side, 1.62f, 0.0f}, {0.011f, 0.026f, 0.015f}), kSkin, 0.008f);  // ear
  }
  a.Add(Cone(q, {-0.042f, 1.662f, 0.074f}, {0.042f, 1.662f, 0.074f}, 0.013f, 0.013f), kSkin, 0.02f);  // brow
  a.Add(Cone(q, {0, 1.655f, 0.085f}, {0, 1.612f, 0.104f}, 0.007f, 0.012f), kSkin, 0.012f);            // nose
  a.Add(Sphere(q, {0, 1.611f, 0.103f}, 0.011f), kSkin, 0.008f);
  for (int side : {-1, 1}) {
    // Sunken sockets with nothing in them but dark.
    a.Cut(Ellipsoid(q, {0.032f * side, 1.636f, 0.092f}, {0.021f, 0.016f * g, 0.02f}), 0.012f, kDark);
    // Hollow cheeks.
    a.Cut(Sphere(q, {0.052f * side, 1.585f, 0.094f}, 0.02f * g), 0.025f);
    // Nostrils.
    a.Cut(Sphere(q, {0.006f * side, 1.603f, 0.106f}, 0.0035f), 0.003f, kDark);
  }
  // The upper lip and the mouth's dark inside, seen when the jaw drops.
  a.Cut(Ellipsoid(q, {0, 1.572f, 0.095f}, {0.027f, 0.006f, 0.03f}), 0.006f, kDark);
  a.Add(Ellipsoid(q, {0, 1.565f, 0.055f}, {0.03f, 0.018f, 0.035f}), kDark, 0.005f);
  // Hair.
  const float top = 1.7f;
  if (l.hair == 0 || l.hair == 2) {
    // A cap over the skull, open at the face, and long strands hanging from it.
    float cap = Ellipsoid(q, {0, 1.652f, -0.012f}, {0.08f, 0.106f, 0.097f});
    cap = std::max(cap, -Ellipsoid(q, {0, 1.6f, 0.1f}, {0.058f, 0.1f, 0.07f}));
    a.Add(cap, kHair, 0.01f);
    const int strands = l.hair == 2 ? 22 : 17;
    const float end = l.hair == 2 ? 1.05f : 1.18f;
    for (int i = 0; i < strands; ++i) {
      const float u = float(i) / (strands - 1);
      // Round the sides and back of the head, from one temple to the other.
      const float ang = -kPi * 0.62f + u * kPi * 1.24f + 0.06f * (Hash3(i, 1, 7) - 0.5f);
      const float sx = std::sin(ang + kPi), sz = std::cos(ang + kPi);
      V from{0.075f * sx, 1.64f, -0.005f + 0.085f * sz};
      const float spread = 0.1f + 0.05f * Hash3(i, 2, 7);
      V mid{from.x * 1.35f, 1.45f, from.z * 1.2f - 0.02f};
      V to{from.x * (1.3f + spread), end + 0.08f * Hash3(i, 3, 7), from.z * 1.25f - 0.04f};
      if (l.hair == 2 && std::fabs(sx) > 0.8f) to.z += 0.06f;  // falling forward over the shoulders
      a.Add(Cone(q, from, mid, 0.02f, 0.015f), kHair, 0.014f);
      a.Add(Cone(q, mid, to, 0.015f, 0.005f), kHair, 0.012f);
    }
    // Strands fallen across the face, none down its middle.
    const float across[] = {-0.04f, -0.022f, 0.028f, 0.045f};
    for (int i = 0; i < 4; ++i) {
      const float x = across[i] + 0.006f * (Hash3(i, 4, 9) - 0.5f);
      V from{x * 0.5f, top, 0.07f}, mid{x, 1.63f, 0.11f}, to{x * 1.25f, 1.5f, 0.1f};
      a.Add(Cone(q, from, mid, 0.006f, 0.005f), kHair, 0.006f);
      a.Add(Cone(q, mid, to, 0.005f, 0.0025f), kHair, 0.004f);
    }
    if (l.hair == 2) {
      // Two heavy locks from the temples down over the breast, framing a narrow face.
      for (int side : {-1, 1}) {
        V t0{0.06f * side, 1.68f, 0.055f}, t1{0.075f * side, 1.55f, 0.085f}, t2{0.1f * side, 1.32f, 0.1f},
            t3{0.09f * side, 1.12f, 0.09f};
        a.Add(Cone(q, t0, t1, 0.022f, 0.026f), kHair, 0.015f);
        a.Add(Cone(q, t1, t2, 0.026f, 0.03f), kHair, 0.02f);
        a.Add(Cone(q, t2, t3, 0.03f, 0.012f), kHair, 0.02f);
      }
    }
  } else {
    // Thin white hair pulled back into a bun, the scalp showing through.
    float cap = Ellipsoid(q, {0, 1.652f, -0.014f}, {0.077f, 0.102f, 0.093f});
    cap = std::max(cap, -Ellipsoid(q, {0, 1.6f, 0.1f}, {0.06f, 0.095f, 0.075f}));
    cap += 0.004f * (Noise({q.x * 60, q.y * 60, q.z * 60}) - 0.3f);
    a.Add(cap, kHair, 0.006f);
    a.Add(Sphere(q, {0, 1.69f, -0.09f}, 0.038f) + 0.003f * Noise({q.x * 80, q.y * 80, q.z * 80}), kHair,
          0.015f);
    // Long grey strings come loose from it down to her shoulders.
    for (int i = 0; i < 15; ++i) {
      const float ang = -1.9f + 3.8f * i / 14 + 0.1f * (Hash3(i, 6, 3) - 0.5f);
      const float sx = std::sin(ang + kPi), sz = std::cos(ang + kPi);
      V from{0.072f * sx, 1.66f, 0.082f * sz}, mid{0.1f * sx, 1.55f, 0.1f * sz - 0.01f},
          to{0.12f * sx, 1.36f - 0.1f * Hash3(i, 5, 3), 0.11f * sz - 0.02f};
      a.Add(Cone(q, from, mid, 0.006f, 0.005f), kHair, 0.006f);
      a.Add(Cone(q, mid, to, 0.005f, 0.002f), kHair, 0.004f);
    }
  }
}

void Jaw(V q, Acc& a) {
  a.Add(Ellipsoid(q, {0, 1.55f, 0.06f}, {0.045f, 0.026f, 0.04f}), kSkin);
  for (int side : {-1, 1})
    a.Add(Cone(q, {0.055f * side, 1.585f, 0.005f}, {0.018f * side, 1.54f, 0.08f}, 0.016f, 0.013f), kSkin,
          0.015f);
  a.Add(Sphere(q, {0, 1.535f, 0.085f}, 0.014f), kSkin, 0.012f);  // chin
  // The lower lip, thin and grey, and the dark of the mouth above it.
  a.Cut(Ellipsoid(q, {0, 1.567f, 0.085f}, {0.026f, 0.01f, 0.03f}), 0.006f, kDark);
  // Teeth along the lower jaw.
  for (int i = 0; i < 6; ++i) {
    const float x = -0.02f + 0.008f * i;
    a.Add(Ellipsoid(q, {x, 1.566f, 0.083f - 0.6f * x * x / 0.02f}, {0.0035f, 0.005f, 0.003f}), kNail, 0.001f);
  }
}

void UpperArm(const Look& l, int side, V q, Acc& a) {
  const V sh{0.165f * side, 1.41f, 0}, el{0.185f * side, 1.13f, 0.01f};
  a.Add(Sphere(q, sh, 0.045f), l.sleeveEnd > 0 ? kCloth : kSkin);
  a.Add(Cone(q, sh, el, 0.04f, 0.03f), l.sleeveEnd > 0 ? kCloth : kSkin, 0.02f);
  if (l.sleeveEnd > 0) a.d += 0.004f * std::sin(q.y * 70 + 4 * Noise({q.x * 30, q.y * 8, q.z * 30}));
}

void Forearm(const Look& l, int side, V q, Acc& a) {
  const V el{0.185f * side, 1.13f, 0.01f}, wr{0.195f * side, 0.87f, 0.03f};
  a.Add(Sphere(q, el, 0.031f), kSkin);
  a.Add(Cone(q, el, wr, 0.029f, 0.02f), kSkin, 0.015f);
  a.Add(Sphere(q, wr, 0.02f), kSkin, 0.01f);  // knobbed wrist
  if (l.sleeveEnd > 0) {
    // The sleeve ends loose and wide over the bone.
    const float endY = l.sleeveEnd > 1 ? 0.92f : 1.08f;
    float sleeve = Cone(q, el + V{0, 0.03f, 0}, {el.x + (wr.x - el.x) * 0.8f, endY, el.z}, 0.036f,
                        l.sleeveEnd > 1 ? 0.042f : 0.038f);
    sleeve = std::max(sleeve, endY + 0.015f * Noise({q.x * 50, 0, q.z * 50}) - q.y);
    a.Add(sleeve, kCloth, 0.01f);
  }
}

// Long bony fingers curling toward the palm, dark nails.
void HandShape(const Look& l, int side, V q, Acc& a) {
  const V wr{0.195f * side, 0.87f, 0.03f};
  const float in = -float(side);  // toward the body
  a.Add(Box(q, wr + V{0.002f * in, -0.045f, 0}, {0.011f, 0.038f, 0.03f}, 0.009f), kSkin);
  for (int f = 0; f < 4; ++f) {
    const float z = -0.021f + 0.014f * f;
    const float len = l.fingerLength * (f == 1 ? 1.0f : f == 2 ? 0.96f : f == 0 ? 0.86f : 0.8f);
    const float r = 0.0072f - 0.0006f * std::fabs(f - 1.5f);
    V k = wr + V{0, -0.085f, z};
    V m = k + V{0.012f * in, -len * 0.45f, z * 0.25f};
    V m2 = m + V{0.018f * in, -len * 0.33f, 0};
    V tip = m2 + V{0.022f * in, -len * 0.22f, 0};
    a.Add(Sphere(q, k, r * 1.25f), kSkin, 0.006f);  // knuckle
    a.Add(Cone(q, k, m, r, r * 0.9f), kSkin, 0.004f);
    a.Add(Sphere(q, m, r * 1.05f), kSkin, 0.003f);
    a.Add(Cone(q, m, m2, r * 0.9f, r * 0.8f), kSkin, 0.003f);
    a.Add(Cone(q, m2, tip, r * 0.8f, r * 0.55f), kSkin, 0.003f);
    a.Add(Cone(q, m2 + (tip - m2) * 0.6f, tip + (tip - m2) * 0.35f, r * 0.5f, r * 0.25f), kDark, 0.001f);
  }
  // The thumb, from the front of the palm.
  V t0 = wr + V{0.006f * in, -0.03f, 0.03f}, t1 = t0 + V{0.012f * in, -0.035f, 0.018f},
    t2 = t1 + V{0.012f * in, -0.03f, 0.004f};
  a.Add(Cone(q, t0, t1, 0.009f, 0.008f), kSkin, 0.006f);
  a.Add(Cone(q, t1, t2, 0.008f, 0.006f), kSkin, 0.003f);
  a.Add(Cone(q, t1 + (t2 - t1) * 0.6f, t2 + (t2 - t1) * 0.3f, 0.004f, 0.0025f), kDark, 0.001f);
}

void Thigh(int side, V q, Acc& a) {
  a.Add(Cone(q, {0.085f * side, 0.93f, 0}, {0.09f * side, 0.51f, 0}, 0.065f, 0.042f), kSkin);
}

void Shin(int side, V q, Acc& a) {
  const V kn{0.09f * side, 0.51f, 0}, an{0.09f * side, 0.08f, 0};
  a.Add(Sphere(q, kn + V{0, 0, 0.01f}, 0.043f), kSkin);
  a.Add(Cone(q, kn, an, 0.038f, 0.024f), kSkin, 0.02f);
}

void Foot(int side, V q, Acc& a) {
  const V an{0.09f * side, 0.08f, 0};
  a.Add(Sphere(q, an + V{0, -0.02f, -0.025f}, 0.03f), kSkin);  // heel
  a.Add(Cone(q, an + V{0, -0.03f, -0.01f}, an + V{0.005f * side, -0.055f, 0.13f}, 0.03f, 0.022f), kSkin,
        0.02f);
  for (int t = 0; t < 4; ++t) {
    V b = an + V{(0.005f + 0.012f * (t - 1.5f)) * side, -0.06f, 0.13f};
    a.Add(Cone(q, b, b + V{0, -0.005f, 0.035f - 0.005f * t}, 0.008f, 0.006f), kSkin, 0.006f);
  }
  a.Cut(0.0f + q.y, 0.004f);  // flat on the floor
}

}  // namespace

Figure MakeFigure(const std::string& kind) {
  Figure fig;
  fig.kind = kind;
  fig.rig = figurerig::Rig(kind);
  const Build b = figurerig::BuildOf(kind);
  const Look look = LookOf(kind);
  const float s = b.scale;
  const bool stalker = kind == "ilvane";
  float waistY;
  figurerig::Waist(b, waistY);
  const V waist{0, waistY, 0};
  auto joint = [&](const std::string& n) {
    const Joint& j = fig.rig[figurerig::Find(fig.rig, n)];
    return V{j.x, j.y, j.z};
  };

  // Design space is an upright 1.7 m woman; each bone maps it to the figure rigidly.
  struct Map {
    std::function<V(V)> toDesign, toFigure;
  };
  const Map plain{[s](V p) { return p * (1 / s); }, [s](V q) { return q * s; }};
  const Map upper{[=](V p) { return PitchAbout(p, waist, -b.hunch) * (1 / s); },
                  [=](V q) { return PitchAbout(q * s, waist, b.hunch); }};
  auto shifted = [s](V figureAt, V designAt) {
    return Map{[=](V p) { return (p - figureAt) * (1 / s) + designAt; },
               [=](V q) { return (q - designAt) * s + figureAt; }};
  };
  const Map head = shifted(joint("Head"), {0, 1.53f, 0});

  auto add = [&](const std::string& bone, const Map& map, V lo, V hi, float cell, Design design) {
    Segment seg;
    seg.bone = figurerig::Find(fig.rig, bone);
    V mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
    for (int c = 0; c < 8; ++c) {
      V corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
      V f = map.toFigure(corner);
      mn = Min(mn, f);
      mx = Max(mx, f);
    }
    const float margin = 3 * cell;
    seg.lo = mn - V{margin, margin, margin};
    seg.hi = mx + V{margin, margin, margin};
    seg.cell = cell;
    seg.keep = 0.3f;
    seg.field = [map, design, s](V p) {
      Acc a;
      design(map.toDesign(p), a);
      return Sample{a.d * s, a.m};
    };
    fig.segments.push_back(std::move(seg));
  };

  add("Hips", plain, {-0.36f, 0.0f, -0.36f}, {0.36f, 1.12f, 0.36f}, 0.024f,
      [look](V q, Acc& a) { Pelvis(look, q, a); });
  add("Spine", upper, {-0.26f, 1.0f, -0.25f}, {0.26f, 1.62f, 0.25f}, 0.014f,
      [look, stalker](V q, Acc& a) { Torso(look, stalker, q, a); });
  add("Head", head, {-0.22f, 1.0f, -0.2f}, {0.22f, 1.77f, 0.2f}, 0.0068f,
      [look](V q, Acc& a) { Head(look, q, a); });
  add("Jaw", head, {-0.08f, 1.5f, -0.02f}, {0.08f, 1.61f, 0.12f}, 0.0052f, [](V q, Acc& a) { Jaw(q, a); });
  for (int side : {-1, 1}) {
    const std::string n = side < 0 ? "L" : "R";
    const Map arm = shifted(joint("Arm" + n), {0.165f * side, 1.41f, 0});
    const float x0 = side < 0 ? -0.27f : 0.1f, x1 = side < 0 ? -0.1f : 0.27f;
    add("Arm" + n, arm, {x0, 1.08f, -0.07f}, {x1, 1.47f, 0.07f}, 0.011f,
        [look, side](V q, Acc& a) { UpperArm(look, side, q, a); });
    add("Forearm" + n, arm, {x0, 0.84f, -0.07f}, {x1, 1.18f, 0.09f}, 0.009f,
        [look, side](V q, Acc& a) { Forearm(look, side, q, a); });
    const float hx0 = side < 0 ? -0.25f : 0.12f, hx1 = side < 0 ? -0.12f : 0.25f;
    add("Hand" + n, arm, {hx0, 0.6f, -0.04f}, {hx1, 0.9f, 0.08f}, 0.0038f,
        [look, side](V q, Acc& a) { HandShape(look, side, q, a); });
    const float lx0 = side < 0 ? -0.17f : 0.0f, lx1 = side < 0 ? 0.0f : 0.17f;
    add("Leg" + n, plain, {lx0, 0.44f, -0.08f}, {lx1, 1.0f, 0.08f}, 0.024f,
        [side](V q, Acc& a) { Thigh(side, q, a); });
    add("Shin" + n, plain, {lx0, 0.04f, -0.06f}, {lx1, 0.56f, 0.07f}, 0.014f,
        [side](V q, Acc& a) { Shin(side, q, a); });
    add("Foot" + n, plain, {lx0 + 0.02f * side, -0.01f, -0.07f}, {lx1 + 0.02f * side, 0.12f, 0.2f}, 0.008f,
        [side](V q, Acc& a) { Foot(side, q, a); });
  }
  return fig;
}

}  // namespace figuregen
