/*
 * Shapes are cut into flat polygons as they are added, each with its own corners, one normal and
 * the index of its material; nothing is written until ToText. That pass needs the whole set at
 * once, since the lightmap scale depends on the size of every face. It measures and packs the
 * faces first, then emits vertices and triangles in the order the faces were added, grouping
 * indices by material. ToText changes no state, so more shapes may follow it, but the next text
 * then has a new lightmap layout.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace scenegen {

namespace {

V3 Add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Mul(V3 a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Cross(V3 a, V3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector comes back as it is, so a degenerate edge gives zeros and not NaN in the file.
V3 Norm(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0 ? Mul(a, 1 / l) : a;
}
// Turns about y by yaw degrees: +z towards +x for a positive yaw.
V3 Yaw(V3 p, float yaw) {
  const float r = yaw * std::numbers::pi_v<float> / 180, c = std::cos(r), s = std::sin(r);
  return {p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c};
}

void Number(std::string& out, float v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double r = std::round(double(v) * scale) / scale;
  // Rounding a tiny negative value gives -0, which would print as "-0"; this makes it plain zero.
  if (r == 0) r = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  // Trim trailing zeros: "0.5000" -> "0.5", "2.0000" -> "2".
  std::string s = buf;
  // Without the check for a point, a value printed with no decimals would lose real digits: "10"
  // would become "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  out += s;
}

}  // namespace

// The index is also the sub-mesh number in the file, so entries must never be reordered or removed
// once a face refers to them.
int MeshBuilder::Use(const std::string& material) {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i] == material) return int(i);
  materials_.push_back(material);
  return int(materials_.size()) - 1;
}

void MeshBuilder::AddFace(const Face& f) { faces_.push_back(f); }

void MeshBuilder::Box(const std::string& material, V3 c, V3 size, float bevel, float yaw) {
  const int m = Use(material);
  const float hx = size[0] / 2, hy = size[1] / 2, hz = size[2] / 2;
  // Bevels under 6 mm would not show at any distance the player sees them from.
  const float b = bevel < 0.006f ? 0.0f : std::min(bevel, std::min({hx, hy, hz}) * 0.45f);
  auto at = [&](V3 p) { return Add(c, Yaw(p, yaw)); };
  // Normals are turned but not moved. Edge and corner normals arrive with lengths of √2 and √3,
  // hence Norm.
  auto dir = [&](V3 n) { return Norm(Yaw(n, yaw)); };
  // The three points a bevelled corner has, one on each face it touches.
  auto corner = [&](int sx, int sy, int sz, int axis) -> V3 {
    // Pulled in by b on all three axes, then pushed back out to the full half size on the named
    // one. With b at 0 the three points coincide, which is why a plain box needs main faces only.
    V3 p{sx * (hx - b), sy * (hy - b), sz * (hz - b)};
    p[axis] = (axis == 0 ? hx : axis == 1 ? hy : hz) * (axis == 0 ? sx : axis == 1 ? sy : sz);
    return p;
  };
  // Main faces.
  for (int axis = 0; axis < 3; ++axis)
    for (int s : {-1, 1}) {
      const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
      std::vector<V3> q;
      // The same order serves both signs of s, so the winding relative to the normal differs
      // between opposite faces; ToText settles it per triangle.
      const int order[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (auto& o : order) {
        int sg[3];
        sg[axis] = s;
        sg[a1] = o[0];
        sg[a2] = o[1];
        q.push_back(at(corner(sg[0], sg[1], sg[2], axis)));
      }
      V3 n{0, 0, 0};
      n[axis] = float(s);
      AddFace({q, dir(n), m});
    }
  // A plain box ends here with 6 faces and 24 vertices; a bevelled one goes on to 26 faces: 6
  // main, 12 strips and 8 triangles, 96 vertices.
  if (b <= 0) return;
  // Edge strips: between the faces of two axes, along the third.
  for (int along = 0; along < 3; ++along) {
    const int a1 = (along + 1) % 3, a2 = (along + 2) % 3;
    for (int s1 : {-1, 1})
      for (int s2 : {-1, 1}) {
        std::vector<V3> q;
        // Two points on one face, then two on the other in reverse, so the quad runs round its
        // outline and does not cross itself.
        for (auto [e, axis] : {std::pair{-1, a1}, {1, a1}, {1, a2}, {-1, a2}}) {
          int sg[3];
          sg[along] = e;
          sg[a1] = s1;
          sg[a2] = s2;
          q.push_back(at(corner(sg[0], sg[1], sg[2], axis)));
        }
        V3 n{0, 0, 0};
        n[a1] = float(s1);
        n[a2] = float(s2);
        AddFace({q, dir(n), m});
      }
  }
  // Corner triangles.
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int sz : {-1, 1}) {
        std::vector<V3> t = {at(corner(sx, sy, sz, 0)), at(corner(sx, sy, sz, 1)), at(corner(sx, sy, sz, 2))};
        AddFace({t, dir({float(sx), float(sy), float(sz)}), m});
      }
}

void MeshBuilder::Cylinder(const std::string& material, V3 base, float radius, float height, int segments,
                           char axis) {
  // Segments must be at least 3, as each cap is one polygon with a corner per segment. The default
  // 12 gives 14 faces.
  const int m = Use(material);
  // Built upright, then laid along its axis.
  auto place = [&](V3 p) -> V3 {
    if (axis == 'x') p = {p[1], -p[0], p[2]};
    // Swapping y and z mirrors the shape and so reverses its winding, which again relies on the
    // normal test in ToText.
    if (axis == 'z') p = {p[0], p[2], p[1]};
    return Add(base, p);
  };
  auto placeDir = [&](V3 n) -> V3 {
    if (axis == 'x') n = {n[1], -n[0], n[2]};
    if (axis == 'z') n = {n[0], n[2], n[1]};
    return n;
  };
  const float step = 2 * std::numbers::pi_v<float> / float(segments);
  std::vector<V3> top, bottom;
  for (int i = 0; i < segments; ++i) {
    const float a0 = step * float(i), a1 = step * float(i + 1), am = (a0 + a1) / 2;
    const V3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)},
        p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
    AddFace({{place(p0), place(p1), place(Add(p1, {0, height, 0})), place(Add(p0, {0, height, 0}))},
             placeDir({std::cos(am), 0, std::sin(am)}),
             m});
    top.push_back(place(Add(p0, {0, height, 0})));
    bottom.push_back(place(p0));
  }
  AddFace({top, placeDir({0, 1, 0}), m});
  AddFace({bottom, placeDir({0, -1, 0}), m});
}

void MeshBuilder::Cone(const std::string& material, V3 base, float radius, float topRadius, float height,
                       int segments) {
  const int m = Use(material);
  const float step = 2 * std::numbers::pi_v<float> / float(segments);
  // Tilts the side normals by the taper: radius 0.3 to 0.1 over a height of 0.4 gives 0.5 up for
  // each 1 outwards. Height must not be zero.
  const float slope = (radius - topRadius) / height;
  std::vector<V3> top, bottom;
  for (int i = 0; i < segments; ++i) {
    const float a0 = step * float(i), a1 = step * float(i + 1), am = (a0 + a1) / 2;
    const V3 p0 = Add(base, {radius * std::cos(a0), 0, radius * std::sin(a0)});
    const V3 p1 = Add(base, {radius * std::cos(a1), 0, radius * std::sin(a1)});
    const V3 q0 = Add(base, {topRadius * std::cos(a0), height, topRadius * std::sin(a0)});
    const V3 q1 = Add(base, {topRadius * std::cos(a1), height, topRadius * std::sin(a1)});
    const V3 n = Norm({std::cos(am), slope, std::sin(am)});
    // At a point q0 and q1 coincide, so a quad would hold an empty triangle and the top cap would
    // have no area; both are avoided.
    if (topRadius > 0.001f)
      AddFace({{p0, p1, q1, q0}, n, m});
    else
      AddFace({{p0, p1, q0}, n, m});
    top.push_back(q0);
    bottom.push_back(p0);
  }
  if (topRadius > 0.001f) AddFace({top, {0, 1, 0}, m});
  AddFace({bottom, {0, -1, 0}, m});
}

std::string MeshBuilder::ToText() const {
  // Each face in a lightmap rectangle of its own, packed in shelves at one scale.
  struct Rect2 {
    float w, h, x = 0, y = 0;
    V3 origin, t, bt;
    float minU = 0, minV = 0;
  };
  std::vector<Rect2> rects;
  float area = 0;
  for (const Face& f : faces_) {
    Rect2 r{};
    // The first edge and its perpendicular in the face's plane become the rectangle's axes, so the
    // first two corners must differ.
    r.t = Norm(Sub(f.corners[1], f.corners[0]));
    r.bt = Norm(Cross(f.normal, r.t));
    float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
    for (const V3& p : f.corners) {
      const float u = Dot(p, r.t), v = Dot(p, r.bt);
      u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
    r.minU = u0, r.minV = v0;
    r.w = u1 - u0, r.h = v1 - v0;
    area += (r.w + 0.1f) * (r.h + 0.1f);
    rects.push_back(r);
  }
  const float margin = 0.05f;
  // A first guess with a tenth to spare for gaps on the shelves, then widened so that the largest
  // face fits on an empty shelf.
  float side = std::sqrt(area) * 1.1f;
  for (const Rect2& r : rects) side = std::max(side, std::max(r.w, r.h) + 2 * margin);
  std::vector<size_t> order(rects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Tallest first keeps shelves tightly filled; the stable sort keeps equal heights in face order,
  // so the same shapes give the same file. Only indices are sorted: rects must stay parallel to
  // faces_.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rects[a].h > rects[b].h; });
  float cx = 0, cy = 0, shelf = 0, used = 0;
  for (size_t i : order) {
    Rect2& r = rects[i];
    if (cx + r.w + 2 * margin > side) {
      cx = 0;
      cy += shelf;
      shelf = 0;
    }
    r.x = cx + margin;
    r.y = cy + margin;
    cx += r.w + 2 * margin;
    shelf = std::max(shelf, r.h + 2 * margin);
    used = std::max(used, cy + shelf);
  }
  // One factor for both directions keeps faces undistorted and within 0 to 1. Six 1 m faces take
  // 1.1 each with margins: side is about 2.96, two fit on a shelf, three shelves reach 3.3, so a
  // face spans about 0.303.
  const float scale = 1.0f / std::max(side, used);

  std::vector<float> pos, nrm, uv0, uv1;
  std::vector<std::vector<uint32_t>> bySub(materials_.size());
  uint32_t next = 0;
  for (size_t fi = 0; fi < faces_.size(); ++fi) {
    const Face& f = faces_[fi];
    const Rect2& r = rects[fi];
    const V3 n = f.normal;
    // Ties go to y first, then x: the 45 degree bevel along a box's top is textured like the top.
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    for (const V3& p : f.corners) {
      pos.insert(pos.end(), {p[0], p[1], p[2]});
      nrm.insert(nrm.end(), {n[0], n[1], n[2]});
      // Texture by position, in metres, on the plane the face faces most.
      if (ay >= ax && ay >= az)
        uv0.insert(uv0.end(), {p[0], p[2]});
      else if (ax >= az)
        uv0.insert(uv0.end(), {p[2], p[1]});
      else
        uv0.insert(uv0.end(), {p[0], p[1]});
      uv1.insert(uv1.end(), {(r.x + Dot(p, r.t) - r.minU) * scale, (r.y + Dot(p, r.bt) - r.minV) * scale});
    }
    auto& idx = bySub[size_t(f.material)];
    // A fan from the first corner, valid for convex faces only: 12 corners give 10 triangles.
    for (size_t k = 1; k + 1 < f.corners.size(); ++k) {
      uint32_t a = next, b = next + uint32_t(k), c = next + uint32_t(k) + 1;
      // Swaps two corners when the triangle's cross product points against the normal, so the
      // shapes need not care about winding.
      if (Dot(Cross(Sub(f.corners[k], f.corners[0]), Sub(f.corners[k + 1], f.corners[0])), n) < 0)
        std::swap(b, c);
      idx.insert(idx.end(), {a, b, c});
    }
    // Vertices are not shared between faces, even at the same position, because normal and uv1
    // differ from face to face.
    next += uint32_t(f.corners.size());
  }

  std::string out = "{\n";
  auto array = [&](const char* key, const std::vector<float>& v, int decimals, bool last = false) {
    out += std::string("  \"") + key + "\": [";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ",";
      Number(out, v[i], decimals);
    }
    out += last ? "]\n" : "],\n";
  };
  array("positions", pos, 4);
  array("normals", nrm, 3);
  array("uv0", uv0, 3);
  array("uv1", uv1, 4);
  out += "  \"indices\": [";
  std::string subs = "  \"subMeshes\": [";
  size_t first = 0;
  bool any = false;
  // Ranges count indices, not triangles: a plain box and then a 12-sided cylinder of another
  // material give [0, 36] and [36, 132]. A material without faces keeps an empty range, so later
  // sub-mesh numbers still match materials().
  for (size_t s = 0; s < bySub.size(); ++s) {
    for (uint32_t i : bySub[s]) {
      if (any) out += ",";
      out += std::to_string(i);
      any = true;
    }
    if (s) subs += ", ";
    subs += "[" + std::to_string(first) + ", " + std::to_string(bySub[s].size()) + "]";
    first += bySub[s].size();
  }
  out += "],\n" + subs + "]\n}\n";
  return out;
}

}  // namespace scenegen
