/*
 * Builds primitive shapes in code, loads other meshes from JSON, and shares both through the
 * world's asset store. Mesh::Get looks in the store, then tries Primitive, then resolves a path
 * for LoadFile, which ends in Validate. The primitives push their vertices through Builder, which
 * settles the winding, and they fill in normals and both UV sets themselves instead of calling
 * Validate. The vertex arrays run in parallel, and indices point into them, three per triangle.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/core/World.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/RenderFieldTraits.h"

namespace ash {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Builds meshes whose triangles face along the intended outward normal: front
// faces are clockwise seen from outside in our left-handed world.
struct Builder {
  Mesh& m;
  // Appends to the four arrays together, which keeps them the same length, and returns the index
  // of the new vertex for use in Tri and Quad.
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv, Vec2 uv1) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uv0.push_back(uv);
    m.uv1.push_back(uv1);
    return uint32_t(m.positions.size() - 1);
  }
  // Callers may pass corners in either order. The geometric normal is compared with the sum of the
  // vertex normals, and b and c are swapped when they disagree. For the first plane triangle the
  // cross product is (0, -100, 0) against normals pointing up, so the dot product is -300 and the
  // corners are swapped. The vertices must exist before this call.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (Dot(Cross(pb - pa, pc - pa), n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d around the edge
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

// Lightmap cell (col, row) of a cols x rows atlas with a texel-safe margin.
Vec2 Cell(int col, int row, int cols, int rows, Vec2 uv) {
  // Shrinks uv by 2% of the cell on each side so neighbouring cells do not touch. Cell (1, 1) of a
  // 3 x 2 atlas covers u 0.34..0.66 and v 0.51..0.99.
  const float pad = 0.02f;
  float w = 1.0f / cols, h = 1.0f / rows;
  return {(col + pad + uv.x * (1 - 2 * pad)) * w, (row + pad + uv.y * (1 - 2 * pad)) * h};
}

// Latitude-longitude surface of revolution; profile(t) gives (radius, y, normal) for t in 0..1.
template <typename Profile>
void Revolve(Builder& b, int segments, int rows, Profile profile, float v0, float v1) {
  // Indices are offset by the vertices already present, so the surface can be added to a mesh that
  // is not empty.
  uint32_t base = uint32_t(b.m.positions.size());
  for (int r = 0; r <= rows; ++r) {
    float t = float(r) / rows;
    auto [radius, y, ny, nr] = profile(t);
    // Runs to segments inclusive: the last column repeats the first position with u = 1, so the
    // texture does not run backwards across the seam. Each row therefore has segments + 1
    // vertices, which is the stride used for the indices below.
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / segments;
      float a = u * 2 * kPi;
      Vec3 dir{std::cos(a), 0, std::sin(a)};
      Vec3 p{dir.x * radius, y, dir.z * radius};
      // Uses the profile's own nr rather than the radius, so a pole with radius near 0 still gets
      // a proper normal along y.
      Vec3 n = Vec3{dir.x * nr, ny, dir.z * nr}.Normalized();
      Vec2 uv{u, v0 + (v1 - v0) * t};
      b.Vertex(p, n, uv, {uv.x * 0.98f + 0.01f, uv.y * 0.98f + 0.01f});
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t i0 = base + r * (segments + 1) + s, i1 = i0 + 1, i2 = i0 + segments + 1, i3 = i2 + 1;
      b.Quad(i0, i1, i3, i2);  // pole rows give one empty triangle
    }
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "box";
  Builder b{*mesh};
  struct Face {
    Vec3 n, u, v;
  };
  // Each face is its normal and the two axes along which u and v grow. Corners are not shared
  // between faces, since each face needs its own normal and UVs, which makes 24 vertices.
  const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                         {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (int f = 0; f < 6; ++f) {
    const Face& F = faces[f];
    uint32_t idx[4];
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
      Vec2 uv = corners[c];
      // Steps half a unit out along the normal, then across the face. For the first face, uv (1,
      // 1) gives (0.5, 0.5, 0.5).
      Vec3 p = F.n * 0.5f + F.u * (uv.x - 0.5f) + F.v * (uv.y - 0.5f);
      idx[c] = b.Vertex(p, F.n, uv, Cell(f % 3, f / 3, 3, 2, uv));
    }
    b.Quad(idx[0], idx[1], idx[2], idx[3]);
  }
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "plane";
  Builder b{*mesh};
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  uint32_t idx[4];
  for (int c = 0; c < 4; ++c) {
    Vec2 uv = corners[c];
    // Maps uv 0..1 to -5..5 on x and z, so corner (0, 0) lands at (-5, 0, -5).
    idx[c] = b.Vertex({(uv.x - 0.5f) * 10, 0, (uv.y - 0.5f) * 10}, {0, 1, 0}, uv, Cell(0, 0, 1, 1, uv));
  }
  b.Quad(idx[0], idx[1], idx[2], idx[3]);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "quad";
  Builder b{*mesh};
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  uint32_t idx[4];
  for (int c = 0; c < 4; ++c) {
    Vec2 uv = corners[c];
    idx[c] = b.Vertex({uv.x - 0.5f, uv.y - 0.5f, 0}, {0, 0, -1}, uv, Cell(0, 0, 1, 1, uv));
  }
  b.Quad(idx[0], idx[1], idx[2], idx[3]);
  return mesh;
}

namespace {
struct Ring {
  float radius, y, ny, nr;
};
// Adds a cap as a fan around a centre vertex. It makes its own rim vertices because the cylinder
// side has outward normals there, while the cap needs ny. The cell argument picks the column in
// the upper half of the lightmap.
void Disc(Builder& b, int segments, float y, float ny, int cell) {
  uint32_t centre = b.Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}, Cell(cell, 1, 2, 2, {0.5f, 0.5f}));
  uint32_t first = uint32_t(b.m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = float(s) / segments * 2 * kPi;
    Vec2 uv{0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)};
    b.Vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0}, uv, Cell(cell, 1, 2, 2, uv));
  }
  for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "cylinder";
  Builder b{*mesh};
  uint32_t base = 0;
  for (int r = 0; r <= 1; ++r)
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / segments, a = u * 2 * kPi;
      Vec3 dir{std::cos(a), 0, std::sin(a)};
      // The side takes lightmap v from 0.01 to 0.49, leaving the half above 0.5 for the two caps,
      // whose cells start at 0.51.
      b.Vertex({dir.x * 0.5f, r ? 1.0f : -1.0f, dir.z * 0.5f}, dir, {u, float(r)},
               {0.01f + 0.98f * u, 0.01f + 0.48f * r});
    }
  for (int s = 0; s < segments; ++s) {
    uint32_t i0 = base + s, i1 = i0 + 1, i2 = i0 + segments + 1, i3 = i2 + 1;
    b.Quad(i0, i1, i3, i2);
  }
  Disc(b, segments, 1, 1, 0);
  Disc(b, segments, -1, -1, 1);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "sphere";
  Builder b{*mesh};
  Revolve(
      b, segments, rings,
      [](float t) {
        // Sweeps from the bottom pole to the top one: t = 0 gives y = -0.5, t = 0.5 gives the
        // equator with radius 0.5, and t = 1 gives y = 0.5.
        float phi = -kPi / 2 + t * kPi;
        return Ring{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi), std::cos(phi)};
      },
      0, 1);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Capsule(int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "capsule";
  Builder b{*mesh};
  // Bottom cap, straight part, top cap, as one profile from y=-1 to y=1.
  int capRows = rings, rows = 2 * capRows + 1;
  Revolve(
      b, segments, rows,
      [capRows, rows](float t) {
        // Recovers the row number from t. Rounding is needed because r / rows * rows may come out
        // just below r, and truncation would then repeat the previous row.
        int r = int(std::lround(t * rows));
        if (r <= capRows) {
          float phi = -kPi / 2 + float(r) / capRows * kPi / 2;
          return Ring{0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::sin(phi), std::cos(phi)};
        }
        // Row capRows + 1 starts the top cap at phi = 0. With 8 rings, row 8 sits at y = -0.5 and
        // row 9 at y = 0.5, both with radius 0.5, so the quads between them form the straight
        // part.
        float phi = float(r - capRows - 1) / capRows * kPi / 2;
        return Ring{0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::sin(phi), std::cos(phi)};
      },
      0, 1);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
  if (name == "box") return Box();
  if (name == "plane") return Plane();
  if (name == "quad") return Quad();
  if (name == "cylinder") return Cylinder();
  if (name == "sphere") return Sphere();
  if (name == "capsule") return Capsule();
  return nullptr;
}

// Returns an empty string when the mesh is usable. The index range and array sizes are checked
// before normals are computed, because that loop uses the indices without further checks.
std::string Mesh::Validate() {
  size_t n = positions.size();
  if (n == 0) return "no vertices";
  for (uint32_t i : indices)
    if (i >= n) return "index " + std::to_string(i) + " out of range (" + std::to_string(n) + " vertices)";
  if (indices.size() % 3) return "index count is not a multiple of 3";
  auto sized = [n](size_t s) { return s == 0 || s == n; };
  if (!sized(normals.size()) || !sized(uv0.size()) || !sized(uv1.size()) || !sized(boneIndex.size()))
    return "normals, uv0, uv1 and bones must have one entry per vertex";
  if (normals.empty()) {
    normals.assign(n, Vec3::Zero());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
      // Left unnormalised on purpose: its length grows with the triangle's area, so larger
      // triangles weigh more where a vertex is shared. Vertices used by one triangle get its flat
      // normal.
      Vec3 fn = Cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) normals[indices[t + k]] += fn;
    }
    for (auto& v : normals) v = v.Normalized();
  }
  if (uv0.empty()) uv0.assign(n, Vec2{});
  // Must follow the uv0 fill, so that uv1 also ends up with one entry per vertex.
  if (uv1.empty()) uv1 = uv0;
  // The sum is widened to size_t first, so on 64-bit targets a large firstIndex plus indexCount
  // cannot wrap round and pass.
  for (auto& s : subMeshes)
    if (size_t(s.firstIndex) + s.indexCount > indices.size()) return "sub-mesh beyond the index list";
  // A new version marks data derived from the old arrays, such as the cull boxes, as out of date.
  ++version;
  return {};
}

Vec3 Mesh::boundsMin() const {
  // Starts from a real vertex rather than the origin, which would otherwise be drawn into the box
  // of a mesh lying away from it. An empty mesh gives a default Vec3.
  Vec3 r = positions.empty() ? Vec3{} : positions[0];
  for (auto& p : positions) r = {std::min(r.x, p.x), std::min(r.y, p.y), std::min(r.z, p.z)};
  return r;
}

Vec3 Mesh::boundsMax() const {
  Vec3 r = positions.empty() ? Vec3{} : positions[0];
  for (auto& p : positions) r = {std::max(r.x, p.x), std::max(r.y, p.y), std::max(r.z, p.z)};
  return r;
}

Mesh::~Mesh() {
  // A handle of 0 means there is nothing to release. The context goes along with each handle
  // because GL names belong to a context.
  if (gpuVao) GpuGarbage::DeleteVertexArray(gpuVao, gpuContext);
  if (gpuVbo) GpuGarbage::DeleteBuffer(gpuVbo, gpuContext);
  if (gpuIbo) GpuGarbage::DeleteBuffer(gpuIbo, gpuContext);
}

namespace {
template <typename T, size_t N>
std::string ReadArray(const nlohmann::json& doc, const char* key, std::vector<T>& out) {
  // A missing key is no error and leaves out empty, for Validate to fill in or refuse.
  auto it = doc.find(key);
  if (it == doc.end()) return {};
  if (!it->is_array() || it->size() % N)
    return std::string("\"") + key + "\" must be a flat array of " + std::to_string(N) + "-number groups";
  out.resize(it->size() / N);
  for (size_t i = 0; i < it->size(); ++i) {
    // Writes through a float pointer, so T must be exactly N packed floats. With N = 3, element 4
    // of the JSON array becomes y of the second vector.
    if (std::string err = detail::ReadFloat((*it)[i], reinterpret_cast<float*>(out.data())[i]); !err.empty())
      return std::string("\"") + key + "\" element " + std::to_string(i) + ": " + err;
  }
  return {};
}
}  // namespace

Result<std::shared_ptr<Mesh>> Mesh::LoadFile(const std::string& path) {
  auto fail = [&](const std::string& msg) -> Result<std::shared_ptr<Mesh>> {
    return Fail("mesh \"" + path + "\": " + msg);
  };
  nlohmann::json doc;
  if (Result<> read = JsonText::ReadFile(path, doc); !read) return fail(read.error());
  if (!doc.is_object()) return fail("not an object (a mesh file is one JSON object)");
  auto mesh = std::make_shared<Mesh>();
  mesh->name = path;
  std::string err;
  if (!(err = ReadArray<Vec3, 3>(doc, "positions", mesh->positions)).empty()) return fail(err);
  if (!(err = ReadArray<Vec3, 3>(doc, "normals", mesh->normals)).empty()) return fail(err);
  if (!(err = ReadArray<Vec2, 2>(doc, "uv0", mesh->uv0)).empty()) return fail(err);
  if (!(err = ReadArray<Vec2, 2>(doc, "uv1", mesh->uv1)).empty()) return fail(err);
  auto intArray = [&](const char* key, auto& out, long max) -> std::string {
    auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (!it->is_array()) return std::string("\"") + key + "\" must be an array";
    for (auto& v : *it) {
      if (!v.is_number_integer() || v.get<long>() < 0 || v.get<long>() > max)
        return std::string("\"") + key + "\" holds a value that is not an integer in 0.." +
               std::to_string(max);
      // The range check above comes first because the target element may be narrower than long:
      // bones are stored as uint8_t and limited to 31.
      out.push_back(v.get<long>());
    }
    return {};
  };
  if (!(err = intArray("indices", mesh->indices, 0xffffffffL)).empty()) return fail(err);
  if (!(err = intArray("bones", mesh->boneIndex, 31)).empty()) return fail(err);
  if (auto it = doc.find("subMeshes"); it != doc.end()) {
    if (!it->is_array()) return fail("\"subMeshes\" must be an array of [firstIndex, indexCount]");
    for (auto& s : *it) {
      if (!s.is_array() || s.size() != 2 || !s[0].is_number_unsigned() || !s[1].is_number_unsigned())
        return fail("\"subMeshes\" must be an array of [firstIndex, indexCount]");
      mesh->subMeshes.push_back({s[0].get<uint32_t>(), s[1].get<uint32_t>()});
    }
  }
  // Without indices, each three consecutive positions form a triangle. This has to happen before
  // Validate, which then rejects a count that is not a multiple of 3.
  if (mesh->indices.empty())
    for (uint32_t i = 0; i < mesh->positions.size(); ++i) mesh->indices.push_back(i);
  if (!(err = mesh->Validate()).empty()) return fail(err);
  return mesh;
}

// The returned mesh is the shared one, so changing it changes it for other users in the same
// world. Failures are not stored, and a later call tries again.
Result<std::shared_ptr<Mesh>> Mesh::Get(World& world, const std::string& name) {
  std::string key = "mesh:" + name;
  if (auto found = world.FindAsset(key)) return std::static_pointer_cast<Mesh>(found);
  std::shared_ptr<Mesh> mesh = Primitive(name);
  if (!mesh) {
    // A name without a slash is taken for a misspelt primitive, so the error lists the valid names
    // instead of reporting a missing file.
    if (name.find('/') == std::string::npos)
      return Fail("unknown mesh \"" + name +
                  "\" (box, plane, quad, cylinder, sphere, capsule, or a file path)");
    Result<std::string> path = world.ResolveDataPath(name);
    if (!path) return Fail("mesh " + path.error());
    Result<std::shared_ptr<Mesh>> loaded = LoadFile(*path);
    if (!loaded) return loaded;
    mesh = *loaded;
    // LoadFile set the name to the resolved path. The requested name is put back because the
    // field's ToJson writes it to the scene.
    mesh->name = name;
  }
  world.StoreAsset(key, mesh);
  return mesh;
}

std::string FieldTraits<MeshPtr>::FromJson(const nlohmann::json& j, MeshPtr& v, LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return {};
  }
  if (!j.is_string()) return detail::Expected("a primitive name or a mesh file path, or null", j);
  Result<MeshPtr> mesh = Mesh::Get(*ctx.world, j.get<std::string>());
  // A failed load clears the field and returns the error, which is empty on success.
  v = mesh ? *mesh : nullptr;
  return mesh.error();
}

}  // namespace ash
