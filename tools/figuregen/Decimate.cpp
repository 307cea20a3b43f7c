/*
 * Each vertex carries a quadric, the weighted sum of squared distances to its faces' planes, and
 * edges wait in a heap by the cost of merging their ends. The main loop pops the cheapest, tests
 * it, moves one end to the merged point, hands it the other's faces and quadric, and queues the
 * survivor's edges afresh. Outdated heap entries stay until popped, when stamps expose them. Faces
 * and vertices keep their indices until a last pass packs what is left.
 */
#include "Decimate.h"

#include <algorithm>
#include <array>
#include <queue>

namespace figuregen {
namespace {

using Quadric = std::array<double, 10>;  // symmetric 4x4, upper triangle

// For unit n, Error of this quadric is w times the squared distance to the plane: with n (0, 1,
// 0), d -1 and v.y 3 it gives 9w - 6w + w = 4w.
Quadric PlaneQuadric(V n, float d, double w) {
  const double a = n.x, b = n.y, c = n.z, e = d;
  return {w * a * a, w * a * b, w * a * c, w * a * e, w * b * b,
          w * b * c, w * b * e, w * c * c, w * c * e, w * e * e};
}

void AddTo(Quadric& q, const Quadric& r) {
  for (int i = 0; i < 10; ++i) q[i] += r[i];
}

double Error(const Quadric& q, V v) {
  const double x = v.x, y = v.y, z = v.z;
  return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
         2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

// The point of least error, or false when the quadric is too flat to say.
bool Optimal(const Quadric& q, V& out) {
  // Setting the gradient of Error to zero leaves three linear equations, solved by Cramer's rule.
  // Coplanar faces have no single lowest point, so det is then about zero.
  const double a = q[0], b = q[1], c = q[2], d = q[4], e = q[5], f = q[7];
  const double det = a * (d * f - e * e) - b * (b * f - c * e) + c * (b * e - c * d);
  if (std::fabs(det) < 1e-12) return false;
  const double r0 = -q[3], r1 = -q[6], r2 = -q[8];
  const double x = (r0 * (d * f - e * e) - b * (r1 * f - e * r2) + c * (r1 * e - d * r2)) / det;
  const double y = (a * (r1 * f - e * r2) - r0 * (b * f - c * e) + c * (b * r2 - r1 * c)) / det;
  const double z = (a * (d * r2 - r1 * e) - b * (b * r2 - r1 * c) + r0 * (b * e - c * d)) / det;
  out = {float(x), float(y), float(z)};
  return true;
}

struct Candidate {
  double cost;
  int a, b;
  unsigned stampA, stampB;
  // Reversed because priority_queue yields its largest element, and the cheapest edge must come
  // first.
  bool operator<(const Candidate& o) const { return cost > o.cost; }
};

}  // namespace

Surface Decimate(const Surface& in, size_t targetTriangles) {
  std::vector<V> pos = in.positions;
  std::vector<std::array<int, 3>> tri(in.indices.size() / 3);
  for (size_t t = 0; t < tri.size(); ++t)
    tri[t] = {int(in.indices[t * 3]), int(in.indices[t * 3 + 1]), int(in.indices[t * 3 + 2])};
  std::vector<bool> alive(tri.size(), true);
  std::vector<std::vector<int>> facesOf(pos.size());
  std::vector<Quadric> q(pos.size(), Quadric{});
  auto normalOf = [&](const std::array<int, 3>& t) {
    return Cross(pos[t[1]] - pos[t[0]], pos[t[2]] - pos[t[0]]);
  };
  for (size_t t = 0; t < tri.size(); ++t) {
    const V n = normalOf(tri[t]);
    const float area = Len(n);
    if (area <= 0) continue;
    const V u = n * (1 / area);
    const Quadric k = PlaneQuadric(u, -Dot(u, pos[tri[t][0]]), area);
    for (int v : tri[t]) {
      facesOf[v].push_back(int(t));
      AddTo(q[v], k);
    }
  }
  std::vector<unsigned> stamp(pos.size(), 0);
  std::vector<bool> gone(pos.size(), false);
  std::priority_queue<Candidate> heap;
  auto consider = [&](int a, int b) {
    Quadric s = q[a];
    AddTo(s, q[b]);
    V v;
    // On nearly flat ground the optimum can lie far off along the surface, so one farther from the
    // midpoint than the edge's length gives way to the midpoint.
    if (!Optimal(s, v) || Len(v - (pos[a] + pos[b]) * 0.5f) > Len(pos[a] - pos[b]))
      v = (pos[a] + pos[b]) * 0.5f;
    heap.push({Error(s, v), a, b, stamp[a], stamp[b]});
  };
  auto neighbours = [&](int v) {
    std::vector<int> n;
    for (int f : facesOf[v])
      if (alive[f])
        for (int w : tri[f])
          if (w != v) n.push_back(w);
    std::sort(n.begin(), n.end());
    n.erase(std::unique(n.begin(), n.end()), n.end());
    return n;
  };
  for (size_t t = 0; t < tri.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const int a = tri[t][k], b = tri[t][(k + 1) % 3];
      // The two faces on an edge of a closed, evenly wound mesh run it in opposite directions, so
      // this queues it once.
      if (a < b) consider(a, b);
    }
  size_t count = tri.size();
  while (count > targetTriangles && !heap.empty()) {
    const Candidate c = heap.top();
    heap.pop();
    if (gone[c.a] || gone[c.b] || stamp[c.a] != c.stampA || stamp[c.b] != c.stampB) continue;
    // A collapse keeps the surface a manifold only if the two ends share exactly the
    // two neighbours across the faces on the edge.
    const auto na = neighbours(c.a), nb = neighbours(c.b);
    std::vector<int> common;
    std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(common));
    if (common.size() != 2) continue;
    Quadric s = q[c.a];
    AddTo(s, q[c.b]);
    V v;
    if (!Optimal(s, v) || Len(v - (pos[c.a] + pos[c.b]) * 0.5f) > Len(pos[c.a] - pos[c.b]))
      v = (pos[c.a] + pos[c.b]) * 0.5f;
    // No face that stays may turn over or collapse to a sliver.
    bool folds = false;
    for (int end : {c.a, c.b})
      for (int f : facesOf[end]) {
        if (!alive[f]) continue;
        const auto& t = tri[f];
        if ((t[0] == c.a || t[1] == c.a || t[2] == c.a) && (t[0] == c.b || t[1] == c.b || t[2] == c.b))
          continue;
        std::array<int, 3> moved = t;
        const V before = normalOf(t);
        const V saved = pos[end];
        pos[end] = v;
        const V after = normalOf(moved);
        pos[end] = saved;
        // 0.3 is the cosine of about 72.5 degrees: a face tilting by 60 (0.5) passes, one tilting
        // by 80 (0.17) stops the collapse.
        if (Dot(Norm(before), Norm(after)) < 0.3f || Len(after) < 1e-10f) folds = true;
      }
    if (folds) continue;
    pos[c.a] = v;
    AddTo(q[c.a], q[c.b]);
    gone[c.b] = true;
    for (int f : facesOf[c.b]) {
      if (!alive[f]) continue;
      auto& t = tri[f];
      if (t[0] == c.a || t[1] == c.a || t[2] == c.a) {
        // Faces holding both ends die, two per collapse on a closed mesh, so from 1000 with a
        // target of 997 the count ends at 996.
        alive[f] = false;
        --count;
        continue;
      }
      for (int& w : t)
        if (w == c.b) w = c.a;
      facesOf[c.a].push_back(f);
    }
    // This must precede consider, so that the new entries carry the current stamp and the old ones
    // go stale. Neighbours keep their stamps because their positions and quadrics did not change.
    ++stamp[c.a];
    for (int w : neighbours(c.a)) consider(std::min(c.a, w), std::max(c.a, w));
  }
  Surface out;
  std::vector<int> remap(pos.size(), -1);
  for (size_t t = 0; t < tri.size(); ++t) {
    if (!alive[t]) continue;
    for (int v : tri[t]) {
      if (remap[v] < 0) {
        remap[v] = int(out.positions.size());
        out.positions.push_back(pos[v]);
      }
      out.indices.push_back(unsigned(remap[v]));
    }
    // Faces were never reordered, so t still finds the input's material.
    out.triangleMaterials.push_back(in.triangleMaterials[t]);
  }
  return out;
}

}  // namespace figuregen
