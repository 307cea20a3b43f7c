/*
 * Turns a scene description into baked lighting: a lightmap value per surface texel and, when a
 * probe grid is given, light for points in the air. ReadScene walks the object tree and collects
 * static meshes and baked lamps into a BakeInput. Bake packs one chart per mesh into atlases,
 * builds an Embree scene, lists the texels that triangles cover, then computes direct light and
 * after it one bounce, which reads the finished direct light. The instance index ties everything
 * together: it is also the chart, world mesh and Embree geometry number, so these must be kept in
 * the same order. Random numbers are seeded per texel or probe, which keeps the samples
 * independent of the thread count.
 */
#include "LightBaker.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/core/Quat.h"

namespace lightbake {

using ash::Vec2;
using ash::Vec3;

// Column 3 of the 3x4 matrix is the translation; only points receive it.
Vec3 Affine::Point(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Directions use the 3x3 part alone, so moving an object leaves them unchanged.
Vec3 Affine::Vector(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vec3 Affine::Normal(Vec3 n) const {
  // Cofactor matrix: the inverse transpose up to a positive factor for proper maps.
  const auto& a = m;
  // Normals cannot go through Vector, since uneven scale would tilt them off the surface. With
  // scale (2, 1, 1) the cofactors are diag(1, 2, 2), so (1, 1, 0) becomes (1, 2, 0) before
  // normalising. No division by the determinant is needed because only the direction is kept.
  float c[3][3] = {{a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2],
                    a[1][0] * a[2][1] - a[1][1] * a[2][0]},
                   {a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
                    a[0][1] * a[2][0] - a[0][0] * a[2][1]},
                   {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
                    a[0][0] * a[1][1] - a[0][1] * a[1][0]}};
  Vec3 r{c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z, c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z,
         c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z};
  return r.Normalized();
}

// The result applies o first and this map second, hence parent * local. Both have an implied last
// row of 0 0 0 1, which is why the left translation is added in column 3 only.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + (j == 3 ? m[i][3] : 0.0f);
  return r;
}

Affine Affine::Trs(Vec3 position, Vec3 eulerDeg, Vec3 scale) {
  ash::Quat q = ash::Quat::FromEuler(eulerDeg);
  // Each column is where a scaled unit axis lands after rotation, so points are scaled, then
  // rotated, then moved.
  Vec3 cols[3] = {q * Vec3{scale.x, 0, 0}, q * Vec3{0, scale.y, 0}, q * Vec3{0, 0, scale.z}};
  Affine r;
  for (int j = 0; j < 3; ++j) {
    r.m[0][j] = cols[j].x;
    r.m[1][j] = cols[j].y;
    r.m[2][j] = cols[j].z;
  }
  r.m[0][3] = position.x;
  r.m[1][3] = position.y;
  r.m[2][3] = position.z;
  return r;
}

// Encodes one atlas for an 8-bit image. Light above 1 is clipped here, while the float irradiance
// keeps it; 0.25 is stored as sqrt(0.25) * 255 = 127.5, rounded to 128.
std::vector<uint8_t> BakeResult::Rgb8(int atlas) const {
  const std::vector<float>& src = irradiance[size_t(atlas)];
  std::vector<uint8_t> out(src.size());
  int n = atlasSize;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n * 3; ++x) {
      // Gamma 2, as the renderer decodes it: eight bits keep the dark end smooth.
      float v = std::sqrt(std::clamp(src[size_t(y) * n * 3 + x], 0.0f, 1.0f));
      // Rows are written in reverse: with n = 1024, row 0 of the irradiance ends up as row 1023 of
      // the image.
      out[size_t(n - 1 - y) * n * 3 + x] = uint8_t(std::lround(v * 255.0f));
    }
  return out;
}

// Reads the float atlas in its own row order, without the flip that Rgb8 applies. The texel must
// come from this same result.
Vec3 BakeResult::At(const BakedTexel& t) const {
  const float* p = &irradiance[size_t(t.atlas)][(size_t(t.y) * atlasSize + t.x) * 3];
  return {p[0], p[1], p[2]};
}

// ---------------------------------------------------------------------------------
// Scene reading

namespace {

// Objects carrying only these never move; anything else (doors, bodies, animation)
// may, and so keeps real-time light.
const std::set<std::string> kStaticTypes = {"MeshRenderer",
                                            "BoxCollider",
                                            "MeshCollider",
                                            "SphereCollider",
                                            "CapsuleCollider",
                                            "Light",
                                            "ChangeTexturesNightmare",
                                            "ChangeNightmareTextures"};

// Generated textures average about this grey; the bounce only needs the mean.
constexpr float kTextureMean = 0.55f;

// A missing or wrongly sized array gives the fallback silently, but a non-numeric element throws,
// which ReadObject turns into an error carrying the object's path.
Vec3 ReadVec3(const nlohmann::json& j, Vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

bool Glows(const nlohmann::json& material) {
  // A material without emission yields null here, which is not an array and so counts as not
  // glowing.
  const nlohmann::json& e = material.value("emission", nlohmann::json());
  if (!e.is_array()) return false;
  for (size_t i = 0; i < std::min<size_t>(3, e.size()); ++i)
    if (e[i].get<float>() > 0) return true;
  return false;
}

// lamp: the nearest baked light on the object or above it; its glowing renderers are that
// light's bulb.
std::string ReadObject(const nlohmann::json& obj, const std::string& parentPath, const Affine& parent,
                       bool parentStatic, int lamp, BakeInput& out) {
  if (!obj.is_object()) return "object under \"" + parentPath + "\" is not an object";
  // An inactive object is skipped together with its whole subtree; the empty string means success.
  if (!obj.value("active", true)) return "";
  std::string path = parentPath + "/" + obj.value("name", std::string());
  Affine local;
  try {
    local = Affine::Trs(ReadVec3(obj.value("position", nlohmann::json()), {0, 0, 0}),
                        ReadVec3(obj.value("rotation", nlohmann::json()), {0, 0, 0}),
                        ReadVec3(obj.value("scale", nlohmann::json()), {1, 1, 1}));
  } catch (const std::exception& e) {
    return path + ": position, rotation or scale: " + e.what();
  }
  Affine world = parent * local;
  // Being static is inherited: one component outside kStaticTypes excludes this object and
  // everything beneath it, because children move with their parent.
  bool isStatic = parentStatic;
  const nlohmann::json& comps = obj.contains("components") ? obj["components"] : nlohmann::json::array();
  for (const auto& c : comps)
    if (!kStaticTypes.count(c.value("type", std::string()))) isStatic = false;
  // Marks where this object's own renderers begin, so the bulb fix-up below touches neither
  // earlier objects nor children.
  const size_t firstInstance = out.instances.size();
  if (isStatic) {
    for (const auto& c : comps) {
      std::string type = c.value("type", std::string());
      const nlohmann::json& f = c.contains("fields") ? c["fields"] : nlohmann::json::object();
      if (!c.value("enabled", true)) continue;
      try {
        // Only lamps marked baked: the others (the flashlight, flickering lamps) stay real-time.
        if (type == "Light" && f.value("type", std::string("point")) == "point" && f.value("baked", false)) {
          BakeLight l;
          l.position = world.Point({0, 0, 0});
          Vec3 col{1, 1, 1};
          if (f.contains("color"))
            col = {f["color"][0].get<float>(), f["color"][1].get<float>(), f["color"][2].get<float>()};
          l.color = col * f.value("intensity", 1.0f);
          l.range = f.value("range", 10.0f);
          // The index is taken before the push so that it names the new light. It replaces the
          // lamp inherited from above, and a second baked light on the same object would replace
          // it again.
          lamp = int(out.lights.size());
          out.lights.push_back(l);
        } else if (type == "MeshRenderer") {
          const nlohmann::json& mats = f.value("materials", nlohmann::json::array());
          // Only the first material decides whether and how the mesh is baked; a renderer with no
          // material or another shader neither receives light nor casts shadows.
          if (mats.empty() || mats[0].value("shader", std::string("standard")) != "standard") continue;
          std::string meshName = f.value("mesh", std::string());
          // The name is tried as a built-in primitive first and only then as a file.
          ash::MeshPtr mesh = ash::Mesh::Primitive(meshName);
          if (!mesh) {
            ash::Result<ash::MeshPtr> loaded = ash::Mesh::LoadFile(meshName);
            if (!loaded) return path + ": MeshRenderer.mesh: " + loaded.error();
            mesh = *loaded;
          }
          BakeInstance inst;
          inst.path = path;
          inst.mesh = mesh;
          inst.toWorld = world;
          Vec3 col{1, 1, 1};
          if (mats[0].contains("color"))
            col = {mats[0]["color"][0].get<float>(), mats[0]["color"][1].get<float>(),
                   mats[0]["color"][2].get<float>()};
          float t = mats[0].contains("mainTexture") ? kTextureMean : 1.0f;
          // The cap keeps a surface from returning more than 90% of its light. Plain white gives
          // 0.9, while textured white gives 0.55 and stays under the cap.
          inst.albedo = {std::min(col.x * t, 0.9f), std::min(col.y * t, 0.9f), std::min(col.z * t, 0.9f)};
          // The 0 is only a mark that the renderer glows. The lamp may be listed after the
          // renderer among the components, so its index cannot be filled in yet.
          inst.emitterOf = Glows(mats[0]) ? 0 : -1;  // whose, once the object's light is known
          out.instances.push_back(std::move(inst));
        }
      } catch (const std::exception& e) {
        return path + ": " + type + ": " + e.what();
      }
    }
  }
  // Replaces the marks with the real lamp index. With no lamp on the object or above it this
  // becomes -1, and the mesh then casts shadows like any other.
  for (size_t i = firstInstance; i < out.instances.size(); ++i)
    if (out.instances[i].emitterOf >= 0) out.instances[i].emitterOf = lamp;
  // Children are visited even under a moving object, so errors in their transforms are still
  // reported.
  if (obj.contains("children"))
    for (const auto& child : obj["children"])
      if (std::string err = ReadObject(child, path, world, isStatic, lamp, out); !err.empty()) return err;
  return "";
}

}  // namespace

// Returns an empty string on success, or the first error found. On an error, out keeps whatever
// was read before it, so the caller should not bake it.
std::string ReadScene(const nlohmann::json& scene, BakeInput& out) {
  if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
    return "scene has no \"objects\" array";
  for (const auto& obj : scene["objects"])
    if (std::string err = ReadObject(obj, "", Affine{}, true, -1, out); !err.empty()) return err;
  return "";
}

// ---------------------------------------------------------------------------------
// Baking

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Small counter-based generator: each texel's samples depend on its own seed only.
struct Rng {
  uint64_t s;
  // Multiplying and offsetting the seed spreads neighbouring seeds, such as adjacent texels, far
  // apart in the state space.
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  float Next() {
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
    // round up to 1.
    return float(z >> 40) / float(1ull << 24);
  }
};

// Builds two unit vectors perpendicular to the unit vector n. The helper axis switches from x to y
// when n lies close to x, since the cross product would otherwise shrink towards zero and
// normalise badly.
void Basis(Vec3 n, Vec3& t, Vec3& b) {
  Vec3 a = std::fabs(n.x) > 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  t = Cross(a, n).Normalized();
  b = Cross(n, t);
}

// Picks a point uniformly on the unit disc and lifts it to the hemisphere, which makes directions
// near n likelier in proportion to their cosine. Callers can therefore take a plain mean without a
// cosine factor. For u1 = 0.25 the radius is 0.5 and the height along n is about 0.87.
Vec3 CosineDir(Vec3 n, Rng& rng) {
  float u1 = rng.Next(), u2 = rng.Next();
  float r = std::sqrt(u1), phi = 2 * kPi * u2;
  Vec3 t, b;
  Basis(n, t, b);
  return (t * (r * std::cos(phi)) + b * (r * std::sin(phi)) + n * std::sqrt(std::max(0.0f, 1 - u1)))
      .Normalized();
}

Vec3 SphereDir(Rng& rng) {
  // Equal slices of a sphere's height have equal area, so a uniform z gives a uniform direction.
  float z = 1 - 2 * rng.Next(), phi = 2 * kPi * rng.Next();
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Falloff of the renderer's point lights, so baked and real-time lamps agree.
float Attenuation(float dist, float range) {
  // Full strength at the lamp and exactly zero at its range, which lets callers skip distant
  // lamps. At half the range x = 0.5, fade = 0.75 and the result is 0.5625 / 3 = 0.1875.
  float x = std::clamp(dist / range, 0.0f, 1.0f);
  float fade = 1 - x * x;
  return fade * fade / (1 + 8 * x * x);
}

using Texel = BakedTexel;

struct WorldMesh {
  // Parallel arrays, one entry per mesh vertex, all addressed through idx.
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> uv;  // atlas texel coordinates
  std::vector<uint32_t> idx;
};

// Twice the signed area of the triangle. The sign follows the winding, which the barycentric
// ratios in Bake rely on.
float Area2(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// World length per unit of lightmap u and v over the mesh's triangles.
void Stretch(const ash::Mesh& m, const Affine& w, float& du, float& dv) {
  du = dv = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    Vec2 ua = m.uv1[a], ub = m.uv1[b], uc = m.uv1[c];
    float det = Area2(ua, ub, uc);
    // A triangle with no area in the lightmap has no usable parameterisation, and dividing by det
    // would blow up.
    if (std::fabs(det) < 1e-9f) continue;
    Vec3 pa = w.Point(m.positions[a]), e1 = w.Point(m.positions[b]) - pa, e2 = w.Point(m.positions[c]) - pa;
    Vec2 t1 = ub - ua, t2 = uc - ua;
    // dP/du and dP/dv of the triangle's parameterisation.
    Vec3 dpdu = (e1 * t2.y - e2 * t1.y) / det;
    Vec3 dpdv = (e2 * t1.x - e1 * t2.x) / det;
    // The largest stretch wins, so the most stretched triangle still gets the wanted density. A
    // wall 2 units long across the whole of u gives du = 2, which is 20 texels at 10 per unit.
    du = std::max(du, dpdu.Length());
    dv = std::max(dv, dpdv.Length());
  }
}

// Places charts left to right on shelves, tallest first so that little height is wasted on a
// shelf. Returns false when a chart is larger than an atlas or the atlases run out, and Bake then
// retries at a lower density.
bool Pack(const std::vector<std::pair<int, int>>& sizes, const BakeSettings& s, std::vector<Chart>& charts) {
  std::vector<size_t> order(sizes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The stable sort keeps equal sizes in instance order, so the same scene packs the same way each
  // time.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return sizes[a].second != sizes[b].second ? sizes[a].second > sizes[b].second
                                              : sizes[a].first > sizes[b].first;
  });
  charts.assign(sizes.size(), Chart{});
  int atlas = 0, cx = 0, cy = 0, shelf = 0;
  const int n = s.atlasSize, p = s.padding;
  for (size_t i : order) {
    int w = sizes[i].first + 2 * p, h = sizes[i].second + 2 * p;
    if (w > n || h > n) return false;
    // The row is full, so a new shelf starts above the tallest chart of this one. With n = 64 and
    // padding 2, two charts 30 wide take 34 each; 68 exceeds 64 and the second moves up.
    if (cx + w > n) {
      cx = 0;
      cy += shelf;
      shelf = 0;
    }
    if (cy + h > n) {
      if (++atlas >= s.maxAtlases) return false;
      cx = cy = shelf = 0;
    }
    // Stored under the original index i, not the sorted position, because charts are looked up by
    // instance.
    Chart& c = charts[i];
    c.atlas = atlas;
    c.x = cx + p;
    c.y = cy + p;
    c.w = sizes[i].first;
    c.h = sizes[i].second;
    // Maps lightmap coordinates 0..1 to a fraction of the atlas, with the padding left outside.
    c.scaleOffset = {float(c.w) / n, float(c.h) / n, float(c.x) / n, float(c.y) / n};
    cx += w;
    shelf = std::max(shelf, h);
  }
  return true;
}

// Runs f once for each index below count. Threads claim indices from a shared counter and the
// caller works too, so a thread count of 1 starts none. f must write only to slots of its own
// index and must not throw, since an exception leaving a worker ends the program. All the work is
// finished on return, which later stages depend on.
void ParallelFor(int count, int threads, const std::function<void(int)>& f) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) f(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

// A shadow ray toward one light: that light's own bulb lets it through.
struct ShadowContext {
  // Must stay the first member: Embree hands the filter a pointer to it, and PassOwnBulb casts
  // that back to the whole struct.
  RTCIntersectContext base;
  // With -1 no bulb is let through, since the filter is attached only to geometry whose owner is 0
  // or more.
  int light = -1;
};

void PassOwnBulb(const RTCFilterFunctionNArguments* args) {
  // The user pointer refers to an element of emitterOf in Bake, the index of the lamp this bulb
  // belongs to.
  int owner = *static_cast<const int*>(args->geometryUserPtr);
  if (owner != reinterpret_cast<const ShadowContext*>(args->context)->light) return;
  // Clearing valid rejects the hit, and the ray carries on to whatever lies behind the bulb.
  for (unsigned i = 0; i < args->N; ++i) args->valid[i] = 0;
}

// What a ray meets: the sky, the inside of a solid, or a front face and its baked texel
// (-1 where the face has none).
struct SeenSurface {
  bool sky = false, back = false;
  int32_t texel = -1;
  // Meaningful only when the ray hit something, that is, when sky is false.
  uint32_t instance = 0;
};

SeenSurface Trace(RTCScene scene, const std::vector<WorldMesh>& meshes, const std::vector<Chart>& charts,
                  const std::vector<std::vector<int32_t>>& texelOf, int n, Vec3 o, Vec3 d) {
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRayHit rh{};
  rh.ray.org_x = o.x, rh.ray.org_y = o.y, rh.ray.org_z = o.z;
  rh.ray.dir_x = d.x, rh.ray.dir_y = d.y, rh.ray.dir_z = d.z;
  // There is no near offset, so a caller starting on a surface has to lift the origin off it
  // first.
  rh.ray.tnear = 0, rh.ray.tfar = 1e30f, rh.ray.mask = 0xFFFFFFFF;
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(scene, &ctx, &rh);
  SeenSurface seen;
  if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) {
    seen.sky = true;
    return seen;
  }
  seen.instance = rh.hit.geomID;
  const WorldMesh& wm = meshes[rh.hit.geomID];
  uint32_t tri = rh.hit.primID * 3;
  // Embree's u and v weigh the second and third vertices; the first gets the rest.
  float u = rh.hit.u, v = rh.hit.v, w0 = 1 - u - v;
  uint32_t i0 = wm.idx[tri], i1 = wm.idx[tri + 1], i2 = wm.idx[tri + 2];
  Vec3 hn = wm.nrm[i0] * w0 + wm.nrm[i1] * u + wm.nrm[i2] * v;
  // The interpolated normal decides the side, not the triangle's winding. Only the sign matters,
  // so it is left unnormalised.
  if (Dot(hn, d) >= 0) {
    seen.back = true;
    return seen;
  }
  Vec2 uv = wm.uv[i0] * w0 + wm.uv[i1] * u + wm.uv[i2] * v;
  int a = charts[rh.hit.geomID].atlas;
  // A coordinate on the far edge of the atlas would index one past the end without the clamp.
  int x = std::clamp(int(uv.x), 0, n - 1), y = std::clamp(int(uv.y), 0, n - 1);
  seen.texel = texelOf[a][size_t(y) * n + x];
  return seen;
}

// Whether something other than the light's own bulb lies on the segment.
bool Shadowed(RTCScene scene, int light, Vec3 o, Vec3 d, float far) {
  // The context carries the light's index to the filter. The direction must have unit length, or
  // far would not be a distance.
  ShadowContext ctx;
  rtcInitIntersectContext(&ctx.base);
  ctx.light = light;
  RTCRay ray{};
  ray.org_x = o.x, ray.org_y = o.y, ray.org_z = o.z;
  ray.dir_x = d.x, ray.dir_y = d.y, ray.dir_z = d.z;
  ray.tnear = 0, ray.tfar = far, ray.mask = 0xFFFFFFFF;
  rtcOccluded1(scene, &ctx.base, &ray);
  // rtcOccluded1 reports a hit by setting tfar to negative infinity and otherwise leaves it alone.
  return ray.tfar < 0;
}

// The light at each probe point on the six faces of an ambient cube: the lamps with
// their soft shadows, and what the lit surfaces about it send back (their direct light
// times their albedo, as the lightmaps' bounce). A point inside a solid, where most rays
// meet the back of a face, takes its neighbours' light and is marked invalid.
ash::LightProbes BakeProbes(const BakeInput& input, const BakeSettings& s, int threads, RTCScene scene,
                            const std::vector<WorldMesh>& meshes, const std::vector<Chart>& charts,
                            const std::vector<std::vector<int32_t>>& texelOf,
                            const std::vector<Vec3>& direct) {
  constexpr int kFaces = ash::LightProbes::kFaces;
  // The order fixes which entry of a probe's face array holds which direction.
  static const Vec3 kAxes[kFaces] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const ash::ProbeGrid& g = input.probes;
  const int n = s.atlasSize;
  std::vector<ash::LightProbes::Probe> probes(g.Size());
  // Adds light arriving from dir to each face turned towards it, weighted by the cosine; a
  // slanting direction reaches up to three faces.
  auto facing = [](Vec3 dir, Vec3 c, Vec3* faces) {
    for (int f = 0; f < kFaces; ++f) faces[f] += c * std::max(0.0f, Dot(kAxes[f], dir));
  };
  ParallelFor(int(g.Size()), threads, [&](int i) {
    // Unrolls the index with x fastest, then z, then y. For counts {4, 2, 3}, i = 17 gives x = 1,
    // z = 1, y = 1, as 1 + 4 + 12 = 17.
    int x = i % g.counts[0], z = (i / g.counts[0]) % g.counts[2], y = i / (g.counts[0] * g.counts[2]);
    Vec3 o = g.At(x, y, z);
    ash::LightProbes::Probe& p = probes[g.Index(x, y, z)];
    // The offset 13 keeps these samples apart from the texels' direct pass, which adds nothing to
    // the seed, and their bounce pass, which adds 7.
    Rng rng(((uint64_t(s.seed) + 13) << 40) ^ uint64_t(i));
    for (size_t li = 0; li < input.lights.size(); ++li) {
      const BakeLight& l = input.lights[li];
      if (Distance(l.position, o) >= l.range + s.lightRadius) continue;
      for (int k = 0; k < s.shadowSamples; ++k) {
        Vec3 lp = l.position + SphereDir(rng) * s.lightRadius;
        Vec3 d = lp - o;
        float dist = d.Length();
        if (dist < 1e-4f) continue;
        d = d / dist;
        if (Shadowed(scene, int(li), o, d, dist - s.lightRadius * 0.5f)) continue;
        facing(d, l.color * (Attenuation(dist, l.range) / float(s.shadowSamples)), p.face);
      }
    }
    // Uniform over the sphere: a face's light is (1/pi) of the radiance times the cosine
    // over its half, 4/N per sample times the cosine.
    int back = 0;
    // The cosine clipped at zero averages 1/4 over the sphere, so the factor 4 makes a uniform sky
    // of 1 light each face to about 1.
    const float w = 4.0f / float(std::max(1, s.probeSamples));
    for (int k = 0; k < s.probeSamples; ++k) {
      Vec3 d = SphereDir(rng);
      const SeenSurface seen = Trace(scene, meshes, charts, texelOf, n, o, d);
      if (seen.sky) {
        facing(d, input.sky * w, p.face);
        continue;
      }
      if (seen.back) {
        ++back;
        continue;
      }
      if (seen.texel < 0) continue;
      const Vec3& alb = input.instances[seen.instance].albedo;
      const Vec3& e = direct[size_t(seen.texel)];
      facing(d, Vec3{alb.x * e.x, alb.y * e.y, alb.z * e.z} * w, p.face);
    }
    // Written in integers to avoid rounding: of 64 rays, 25 back hits give 125 < 128 and are
    // valid, while 26 give 130 and are not.
    p.valid = back * 5 < s.probeSamples * 2;  // under 40% of the rays see a back face
  });

  // Invalid probes borrow the mean of their valid (or already filled) neighbours, ring by
  // ring, so that a look-up in a cell wholly inside a solid still finds the light about it.
  std::vector<uint8_t> filled(probes.size());
  for (size_t i = 0; i < probes.size(); ++i) filled[i] = probes[i].valid;
  // Each pass moves the light one cell further into a solid, so probes more than eight cells from
  // a valid one keep what they gathered themselves.
  for (int pass = 0; pass < 8; ++pass) {
    // The pass reads the old arrays and writes to copies, so a probe filled in this pass cannot
    // feed its neighbours and the scan order has no effect.
    std::vector<uint8_t> next = filled;
    std::vector<ash::LightProbes::Probe> out = probes;
    bool any = false;
    for (int y = 0; y < g.counts[1]; ++y)
      for (int z = 0; z < g.counts[2]; ++z)
        for (int x = 0; x < g.counts[0]; ++x) {
          size_t k = g.Index(x, y, z);
          if (filled[k]) continue;
          Vec3 sum[kFaces] = {};
          int cnt = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
              for (int dx = -1; dx <= 1; ++dx) {
                int xx = x + dx, yy = y + dy, zz = z + dz;
                if (xx < 0 || yy < 0 || zz < 0 || xx >= g.counts[0] || yy >= g.counts[1] || zz >= g.counts[2])
                  continue;
                size_t q = g.Index(xx, yy, zz);
                if (!filled[q]) continue;
                for (int f = 0; f < kFaces; ++f) sum[f] += probes[q].face[f];
                ++cnt;
              }
          if (!cnt) continue;
          for (int f = 0; f < kFaces; ++f) out[k].face[f] = sum[f] / float(cnt);
          // Only the working mask changes; the probe's own valid flag stays false.
          next[k] = 1;
          any = true;
        }
    filled.swap(next);
    probes.swap(out);
    if (!any) break;
  }
  return ash::LightProbes(g, std::move(probes));
}

}  // namespace

ash::ProbeGrid ProbeGridOver(Vec3 lo, Vec3 hi, float spacing) {
  ash::ProbeGrid g;
  g.spacing = spacing;
  float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z}, o[3];
  for (int i = 0; i < 3; ++i) {
    // Probes sit at the middle of cells aligned to multiples of spacing, so the first may lie up
    // to half a cell inside lo. For lo = 0.3, hi = 4 and spacing 1 the origin is 0.5 and the count
    // ceil(3.5) + 1 = 5, ending at 4.5, past hi. Spacing must be above zero.
    o[i] = (std::floor(l[i] / spacing) + 0.5f) * spacing;
    g.counts[i] = std::max(1, int(std::ceil((h[i] - o[i]) / spacing)) + 1);
  }
  g.origin = {o[0], o[1], o[2]};
  return g;
}

BakeResult Bake(const BakeInput& input, const BakeSettings& settings) {
  BakeSettings s = settings;
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
  int threads = s.threads > 0 ? s.threads : int(std::max(1u, std::thread::hardware_concurrency()));
  const int n = s.atlasSize;

  // Chart sizes from each renderer's stretch, at the highest density that fits.
  std::vector<Vec2> stretch(input.instances.size());
  for (size_t i = 0; i < input.instances.size(); ++i)
    Stretch(*input.instances[i].mesh, input.instances[i].toWorld, stretch[i].x, stretch[i].y);
  std::vector<Chart> charts;
  float tpm = s.texelsPerMeter;
  // Each failed packing lowers the density for all charts by a tenth, for example 20, 18, 16.2, so
  // surfaces keep matching texel sizes.
  for (;; tpm *= 0.9f) {
    std::vector<std::pair<int, int>> sizes;
    int cap = n - 2 * s.padding;
    for (Vec2 st : stretch)
      sizes.push_back(
          {std::clamp(int(std::ceil(st.x * tpm)), 4, cap), std::clamp(int(std::ceil(st.y * tpm)), 4, cap)});
    if (Pack(sizes, s, charts)) break;
    if (tpm < 1e-3f) throw std::runtime_error("lightmap charts do not fit in the atlases");
  }
  int atlasCount = 0;
  for (const Chart& c : charts) atlasCount = std::max(atlasCount, c.atlas + 1);

  // World geometry in atlas texel space.
  std::vector<WorldMesh> meshes(input.instances.size());
  for (size_t i = 0; i < input.instances.size(); ++i) {
    const ash::Mesh& m = *input.instances[i].mesh;
    const Affine& w = input.instances[i].toWorld;
    const Chart& c = charts[i];
    WorldMesh& wm = meshes[i];
    for (size_t v = 0; v < m.positions.size(); ++v) {
      wm.pos.push_back(w.Point(m.positions[v]));
      wm.nrm.push_back(w.Normal(m.normals[v]));
      // The same mapping as the chart's scaleOffset, but in texels instead of fractions of the
      // atlas.
      wm.uv.push_back({c.x + m.uv1[v].x * c.w, c.y + m.uv1[v].y * c.h});
    }
    wm.idx = m.indices;
  }

  RTCDevice device = rtcNewDevice(("threads=" + std::to_string(threads)).c_str());
  RTCScene scene = rtcNewScene(device);
  // Robust mode keeps rays from slipping through the shared edges of neighbouring triangles, which
  // would leak light.
  rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST);
  // Embree keeps pointers to these elements, so the vector must not be resized and has to outlive
  // the scene.
  std::vector<int> emitterOf(input.instances.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    const WorldMesh& wm = meshes[i];
    RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    emitterOf[i] = input.instances[i].emitterOf;
    if (emitterOf[i] >= 0) {
      rtcSetGeometryUserData(g, &emitterOf[i]);
      rtcSetGeometryOccludedFilterFunction(g, PassOwnBulb);
    }
    auto* vb = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                           3 * sizeof(float), wm.pos.size()));
    for (size_t v = 0; v < wm.pos.size(); ++v) {
      vb[3 * v] = wm.pos[v].x;
      vb[3 * v + 1] = wm.pos[v].y;
      vb[3 * v + 2] = wm.pos[v].z;
    }
    auto* ib = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                              3 * sizeof(uint32_t), wm.idx.size() / 3));
    std::copy(wm.idx.begin(), wm.idx.end(), ib);
    rtcCommitGeometry(g);
    rtcAttachGeometry(scene, g);  // ids follow the instances' order
    // The scene holds its own reference after attaching, so this only gives up the local one.
    rtcReleaseGeometry(g);
  }
  rtcCommitScene(scene);

  // Texels covered by a triangle, in atlas order.
  BakeResult r;
  r.atlasSize = n;
  r.texelsPerMeter = tpm;
  r.charts = charts;
  r.irradiance.assign(atlasCount, std::vector<float>(size_t(n) * n * 3, 0.0f));
  r.coverage.assign(atlasCount, std::vector<uint8_t>(size_t(n) * n, 0));
  // Maps each atlas position to an index in texels and direct, or -1 where no triangle covers it.
  std::vector<std::vector<int32_t>> texelOf(atlasCount, std::vector<int32_t>(size_t(n) * n, -1));
  std::vector<Texel> texels;
  for (size_t i = 0; i < meshes.size(); ++i) {
    const WorldMesh& wm = meshes[i];
    int a = charts[i].atlas;
    for (size_t t = 0; t + 2 < wm.idx.size(); t += 3) {
      uint32_t i0 = wm.idx[t], i1 = wm.idx[t + 1], i2 = wm.idx[t + 2];
      Vec2 p0 = wm.uv[i0], p1 = wm.uv[i1], p2 = wm.uv[i2];
      float area = Area2(p0, p1, p2);
      if (std::fabs(area) < 1e-8f) continue;
      int x0 = std::max(0, int(std::floor(std::min({p0.x, p1.x, p2.x}))));
      int x1 = std::min(n - 1, int(std::ceil(std::max({p0.x, p1.x, p2.x}))));
      int y0 = std::max(0, int(std::floor(std::min({p0.y, p1.y, p2.y}))));
      int y1 = std::min(n - 1, int(std::ceil(std::max({p0.y, p1.y, p2.y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          Vec2 c{x + 0.5f, y + 0.5f};
          // Barycentric weights as ratios of signed areas. Dividing by the triangle's own sign
          // makes them positive inside for either winding.
          float b0 = Area2(p1, p2, c) / area, b1 = Area2(p2, p0, c) / area, b2 = Area2(p0, p1, c) / area;
          if (b0 < 0 || b1 < 0 || b2 < 0) continue;
          size_t k = size_t(y) * n + x;
          // Texel centres on a shared edge pass the test for both triangles; the first one keeps
          // the texel, so it is baked once.
          if (texelOf[a][k] >= 0) continue;
          texelOf[a][k] = int32_t(texels.size());
          r.coverage[a][k] = 1;
          Vec3 pos = wm.pos[i0] * b0 + wm.pos[i1] * b1 + wm.pos[i2] * b2;
          Vec3 nrm = (wm.nrm[i0] * b0 + wm.nrm[i1] * b1 + wm.nrm[i2] * b2).Normalized();
          texels.push_back({int(i), a, x, y, pos, nrm});
        }
    }
  }

  // Lifts ray origins slightly along the normal so that they do not hit the surface they start
  // from.
  auto start = [](const Texel& t) { return t.pos + t.normal * 2e-3f; };

  // Direct light, its shadows softened by sampling each bulb's sphere.
  std::vector<Vec3> direct(texels.size());
  ParallelFor(int(texels.size()), threads, [&](int i) {
    const Texel& t = texels[size_t(i)];
    // The seed packs atlas, y and x into separate bits, so a texel gets the same samples whichever
    // thread takes it.
    Rng rng((uint64_t(s.seed) << 40) ^ (uint64_t(t.atlas) << 32) ^ (uint64_t(t.y) << 16) ^ uint64_t(t.x));
    Vec3 o = start(t), sum{0, 0, 0};
    for (size_t li = 0; li < input.lights.size(); ++li) {
      const BakeLight& l = input.lights[li];
      // A bulb's look is its glow, not its own lamp's light on it.
      if (input.instances[size_t(t.instance)].emitterOf == int(li)) continue;
      // The lamp's centre may be out of range while part of its sphere is not, hence the added
      // radius.
      if (Distance(l.position, t.pos) >= l.range + s.lightRadius) continue;
      Vec3 acc{0, 0, 0};
      for (int k = 0; k < s.shadowSamples; ++k) {
        Vec3 lp = l.position + SphereDir(rng) * s.lightRadius;
        Vec3 d = lp - o;
        float dist = d.Length();
        if (dist < 1e-4f) continue;
        d = d / dist;
        float cosT = Dot(t.normal, d);
        // Samples behind the surface add nothing but still count in the division below, so a bulb
        // half below the horizon dims gradually.
        if (cosT <= 0 || Shadowed(scene, int(li), o, d, dist - s.lightRadius * 0.5f)) continue;
        acc += l.color * (cosT * Attenuation(dist, l.range));
      }
      sum += acc / float(s.shadowSamples);
    }
    direct[size_t(i)] = sum;
  });

  // One bounce off what the texel sees, sky for rays that leave, occlusion in corners.
  std::vector<Vec3> total(texels.size());
  // Reads direct at other texels, so it can start only once the pass above has finished for all of
  // them.
  ParallelFor(int(texels.size()), threads, [&](int i) {
    const Texel& t = texels[size_t(i)];
    Rng rng(((uint64_t(s.seed) + 7) << 40) ^ (uint64_t(t.atlas) << 32) ^ (uint64_t(t.y) << 16) ^
            uint64_t(t.x));
    Vec3 o = start(t), bounce{0, 0, 0};
    for (int k = 0; k < s.bounceSamples; ++k) {
      Vec3 d = CosineDir(t.normal, rng);
      const SeenSurface seen = Trace(scene, meshes, charts, texelOf, n, o, d);
      if (seen.sky) {
        bounce += input.sky;
        continue;
      }
      // The inside of a solid gives no light.
      if (seen.back || seen.texel < 0) continue;
      const Vec3& alb = input.instances[seen.instance].albedo;
      const Vec3& e = direct[size_t(seen.texel)];
      bounce += Vec3{alb.x * e.x, alb.y * e.y, alb.z * e.z};
    }
    // CosineDir already favours directions by their cosine, so a plain mean is enough. Rays that
    // found no light stay in the count and darken the result.
    bounce = bounce / float(s.bounceSamples);
    int open = 0;
    for (int k = 0; k < s.aoSamples; ++k)
      if (!Shadowed(scene, -1, o, CosineDir(t.normal, rng), s.aoDistance)) ++open;
    // Ranges from 0.35 in a closed corner to 1 in the open; 16 of 32 rays open gives 0.675. It
    // scales the bounce and sky light, not the direct light.
    float ao = 0.35f + 0.65f * float(open) / float(std::max(1, s.aoSamples));
    total[size_t(i)] = direct[size_t(i)] + bounce * ao;
  });
  // Has to run before the scene is released, as it traces rays too. An empty grid skips it.
  if (input.probes.Size()) r.probes = BakeProbes(input, s, threads, scene, meshes, charts, texelOf, direct);
  rtcReleaseScene(scene);
  rtcReleaseDevice(device);
  r.texels = texels;

  for (size_t i = 0; i < texels.size(); ++i) {
    const Texel& t = texels[i];
    float* px = &r.irradiance[t.atlas][(size_t(t.y) * n + t.x) * 3];
    px[0] = total[i].x, px[1] = total[i].y, px[2] = total[i].z;
  }

  // Dilation: empty texels next to a chart take the mean of their filled neighbours,
  // so bilinear filtering at chart edges never reaches black.
  for (int a = 0; a < atlasCount; ++a) {
    // Works on a copy, so the returned coverage still marks only texels that a triangle really
    // covers.
    std::vector<uint8_t> filled = r.coverage[a];
    std::vector<float>& img = r.irradiance[a];
    // Each pass grows the filled area by one texel, enough to cover the padding around a chart and
    // one texel more.
    for (int pass = 0; pass < s.padding + 1; ++pass) {
      // As with the probes, a pass reads only the previous state, so the spread is even in all
      // directions.
      std::vector<uint8_t> next = filled;
      std::vector<float> out = img;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          if (filled[size_t(y) * n + x]) continue;
          float acc[3] = {0, 0, 0};
          int cnt = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              int xx = x + dx, yy = y + dy;
              if (xx < 0 || yy < 0 || xx >= n || yy >= n || !filled[size_t(yy) * n + xx]) continue;
              for (int c = 0; c < 3; ++c) acc[c] += img[(size_t(yy) * n + xx) * 3 + c];
              ++cnt;
            }
          if (!cnt) continue;
          for (int c = 0; c < 3; ++c) out[(size_t(y) * n + x) * 3 + c] = acc[c] / float(cnt);
          next[size_t(y) * n + x] = 1;
        }
      filled.swap(next);
      img.swap(out);
    }
  }
  return r;
}

}  // namespace lightbake
