/*
 * Checks the built-in shapes for sound geometry and lightmap UVs, and the loader of mesh files for
 * what it accepts and how it reports faults. The shapes are examined straight from their arrays,
 * triangle by triangle and face by face. The file cases write a small JSON text to a temporary
 * path, load it and look at the mesh or the error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace ash {
namespace {

// Every primitive: consistent arrays, triangles facing outward (clockwise seen from
// outside in our left-handed world), lightmap UVs inside 0..1.
TEST(Mesh, PrimitivesAreClosedOutwardAndLightmappable) {
  for (const char* name : {"box", "plane", "quad", "cylinder", "sphere", "capsule"}) {
    SCOPED_TRACE(name);
    MeshPtr m = Mesh::Primitive(name);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Validate(), "");
    ASSERT_EQ(m->uv1.size(), m->vertexCount());
    for (Vec2 uv : m->uv1) {
      EXPECT_GE(uv.x, 0.0f);
      EXPECT_LE(uv.x, 1.0f);
      EXPECT_GE(uv.y, 0.0f);
      EXPECT_LE(uv.y, 1.0f);
    }
    // The middle of the bounds serves as the inside point; that works because these solids are
    // convex.
    Vec3 centre = (m->boundsMin() + m->boundsMax()) * 0.5f;
    int inward = 0, faces = 0;
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
      Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
           c = m->positions[m->indices[t + 2]];
      // With this winding the cross product points outward, so a negative dot product with the
      // direction from the centre means a triangle turned inside out.
      Vec3 n = Cross(b - a, c - a);
      if (n.Length() < 1e-7f) continue;  // pole rows
      ++faces;
      Vec3 mid = (a + b + c) / 3.0f;
      // A plane and a quad are flat: their centre lies in the surface, the dot product is about
      // zero and its sign says nothing.
      if (std::string(name) != "plane" && std::string(name) != "quad" && Dot(n, mid - centre) < 0) ++inward;
    }
    EXPECT_GT(faces, 0);
    EXPECT_EQ(inward, 0);
  }
  EXPECT_FALSE(Mesh::Primitive("teapot"));
}

// The six faces of a box each get their own lightmap cell, so no two faces share texels.
TEST(Mesh, BoxFacesHaveSeparateLightmapCells) {
  MeshPtr m = Mesh::Box();
  // Four vertices for each of six faces, stored face by face; the lambdas below rely on that when
  // they index face * 4 + i.
  ASSERT_EQ(m->vertexCount(), 24u);
  for (int f = 0; f < 6; ++f)
    for (int g = f + 1; g < 6; ++g) {
      auto lo = [&](int face, bool x) {
        // Starts at the top of the 0..1 range so that any UV lowers it; the maximum below starts
        // at 0 for the same reason.
        float v = 1;
        for (int i = 0; i < 4; ++i) v = std::min(v, x ? m->uv1[face * 4 + i].x : m->uv1[face * 4 + i].y);
        return v;
      };
      auto hi = [&](int face, bool x) {
        float v = 0;
        for (int i = 0; i < 4; ++i) v = std::max(v, x ? m->uv1[face * 4 + i].x : m->uv1[face * 4 + i].y);
        return v;
      };
      // Strict comparisons let neighbours share an edge: 0..0.5 and 0.5..1 do not overlap. Two
      // cells collide only if they overlap on both axes.
      bool overlapX = lo(f, true) < hi(g, true) && lo(g, true) < hi(f, true);
      bool overlapY = lo(f, false) < hi(g, false) && lo(g, false) < hi(f, false);
      EXPECT_FALSE(overlapX && overlapY) << "faces " << f << " and " << g;
    }
}

struct MeshFileCase {
  const char* json;
  const char* error;  // empty: loads
};

TEST(Mesh, FileFormatLoadsAndNamesFaults) {
  const MeshFileCase cases[] = {
      {R"({"positions":[0,0,0, 1,0,0, 0,1,0]})", ""},
      {R"({"positions":[0,0,0, 1,0,0, 0,1,0], "indices":[0,1,2], "bones":[0,1,1], "subMeshes":[[0,3]]})", ""},
      {R"({"positions":[0,0,0, 1,0,0]})", "multiple of 3"},
      {R"({"positions":[0,0,0, 1,0,0, 0,1,0], "indices":[0,1,5]})", "out of range"},
      {R"({"positions":[0,0,0, 1,0], "indices":[0]})", "\"positions\""},
      {R"({"positions":[0,0,0, 1,0,0, 0,1,0], "uv0":[0,0]})", "one entry per vertex"},
      {R"({"positions":[0,0,0, 1,0,0, 0,1,0], "bones":[0,0,40]})", "\"bones\""},
      {R"({"positions":[0,0,0, 1,0,0, 0,1,0], "subMeshes":[[0,6]]})", "sub-mesh"},
      {R"([1,2,3])", "not an object"},
  };
  std::string path = testing::TempDir() + "/mesh_case.json";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the load. Each case overwrites the file of the one before.
    std::ofstream(path) << c.json;
    Result<MeshPtr> loaded = Mesh::LoadFile(path);
    const std::string& err = loaded.error();
    MeshPtr m = loaded ? *loaded : nullptr;
    if (*c.error == 0) {
      ASSERT_TRUE(m) << err;
      EXPECT_EQ(m->normals.size(), m->vertexCount());  // filled in
    } else {
      EXPECT_FALSE(m);
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      // The error also has to name the file, whatever the fault in it.
      EXPECT_NE(err.find(path), std::string::npos) << err;
    }
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace ash
