/*
 * Samples the field once at each grid corner, places vertices from those signs, then joins them
 * into triangles. The passes share one corner array and one cell-to-vertex table, and the vertex
 * pass must finish before the joining pass, which looks up neighbouring cells. The field is called
 * again to refine vertices, take normals and pick materials, so it must give the same answer for
 * the same point.
 */
#include "Mesher.h"

#include <cmath>

namespace figuregen {

// The differences aren't divided by 2h because Norm discards the length anyway. Where the field is
// flat, Norm falls back to straight up.
V Gradient(const Field& field, V p, float h) {
  const float dx = field({p.x + h, p.y, p.z}).d - field({p.x - h, p.y, p.z}).d;
  const float dy = field({p.x, p.y + h, p.z}).d - field({p.x, p.y - h, p.z}).d;
  const float dz = field({p.x, p.y, p.z + h}).d - field({p.x, p.y, p.z - h}).d;
  return Norm({dx, dy, dz});
}

Surface Mesh(const Field& field, V lo, V hi, float cell) {
  // Counts of corners, not cells: a span of 1 with cell 0.25 gives 4 cells and 5 corners. Rounding
  // up can put the last corner a little past hi.
  const int nx = int(std::ceil((hi.x - lo.x) / cell)) + 1, ny = int(std::ceil((hi.y - lo.y) / cell)) + 1,
            nz = int(std::ceil((hi.z - lo.z) / cell)) + 1;
  auto at = [&](int i, int j, int k) {
    return size_t(i) + size_t(nx) * (size_t(j) + size_t(ny) * size_t(k));
  };
  auto point = [&](int i, int j, int k) { return V{lo.x + i * cell, lo.y + j * cell, lo.z + k * cell}; };
  std::vector<float> d(size_t(nx) * ny * nz);
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) d[at(i, j, k)] = field(point(i, j, k)).d;

  Surface s;
  // A vertex in every cell with corners on both sides, at the mean of its edge crossings.
  std::vector<int> vertexOf(size_t(nx) * ny * nz, -1);
  // Corner numbers hold x in bit 0, y in bit 1 and z in bit 2, so the two ends of an edge differ
  // in one bit: 1 and 5 differ in z.
  static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int k = 0; k + 1 < nz; ++k)
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i) {
        float c[8];
        V p[8];
        int inside = 0;
        for (int n = 0; n < 8; ++n) {
          const int ci = i + (n & 1), cj = j + ((n >> 1) & 1), ck = k + ((n >> 2) & 1);
          c[n] = d[at(ci, cj, ck)];
          p[n] = point(ci, cj, ck);
          // Exactly 0 counts as outside. Every sign test here must agree on that, or a crossed
          // edge could border a cell without a vertex.
          inside += c[n] < 0;
        }
        if (inside == 0 || inside == 8) continue;
        V sum{};
        int count = 0;
        for (auto& e : kEdges) {
          const float a = c[e[0]], b = c[e[1]];
          if ((a < 0) == (b < 0)) continue;
          // Linear zero crossing: a = -1 and b = 3 give t = 0.25. The signs differ, so a - b is
          // never 0.
          const float t = a / (a - b);
          sum = sum + p[e[0]] + (p[e[1]] - p[e[0]]) * t;
          ++count;
        }
        V v = sum * (1.0f / count);
        // Two steps onto the surface, kept within the cell.
        for (int step = 0; step < 2; ++step) {
          const V g = Gradient(field, v, cell * 0.25f);
          v = v - g * field(v).d;
        }
        v = Max(Min(v, p[7]), p[0]);
        vertexOf[at(i, j, k)] = int(s.positions.size());
        s.positions.push_back(v);
        s.normals.push_back(Gradient(field, v, cell * 0.5f));
      }

  auto emit = [&](int a, int b, int c) {
    if (a < 0 || b < 0 || c < 0 || a == b || b == c || a == c) return;
    const V pa = s.positions[a], pb = s.positions[b], pc = s.positions[c];
    const V fn = Cross(pb - pa, pc - pa);
    if (Len(fn) < 1e-12f) return;
    const V centre = (pa + pb + pc) * (1.0f / 3);
    // Front faces: the engine's face normal Cross(b - a, c - a) points out of the body.
    if (Dot(fn, s.normals[a] + s.normals[b] + s.normals[c]) < 0) std::swap(b, c);
    s.indices.insert(s.indices.end(), {unsigned(a), unsigned(b), unsigned(c)});
    // Sampled at the centre because the three corners may lie in different materials.
    s.triangleMaterials.push_back(field(centre).material);
  };
  auto quad = [&](int a, int b, int c, int e) {
    // Split along the shorter diagonal.
    if (a < 0 || b < 0 || c < 0 || e < 0) return;
    if (Len(s.positions[a] - s.positions[c]) <= Len(s.positions[b] - s.positions[e])) {
      emit(a, b, c);
      emit(a, c, e);
    } else {
      emit(a, b, e);
      emit(b, c, e);
    }
  };
  // Starts at 1 because each quad reaches back to cells at index - 1. A surface touching the
  // grid's border is left open there, so the box needs a margin around it.
  for (int k = 1; k + 1 < nz; ++k)
    for (int j = 1; j + 1 < ny; ++j)
      for (int i = 1; i + 1 < nx; ++i) {
        const bool in = d[at(i, j, k)] < 0;
        auto v = [&](int a, int b, int c) { return vertexOf[at(a, b, c)]; };
        if (in != (d[at(i + 1, j, k)] < 0))
          quad(v(i, j - 1, k - 1), v(i, j, k - 1), v(i, j, k), v(i, j - 1, k));
        if (in != (d[at(i, j + 1, k)] < 0))
          quad(v(i - 1, j, k - 1), v(i, j, k - 1), v(i, j, k), v(i - 1, j, k));
        if (in != (d[at(i, j, k + 1)] < 0))
          quad(v(i - 1, j - 1, k), v(i, j - 1, k), v(i, j, k), v(i - 1, j, k));
      }
  return s;
}

}  // namespace figuregen
