// Models the three women as signed-distance fields, meshes each bone's part and
// writes them rigidly skinned, with their clips and shading ramps:
//   figuregen <data folder>          writes assets/meshes, assets/clips, assets/textures
//   figuregen --check <data folder>  exits 1 when a file differs from what it would write
// Deterministic: no clocks, no unseeded randomness, fixed number formatting.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "Clips.h"
#include "Decimate.h"
#include "Figures.h"

namespace {

using namespace figuregen;

std::string Num(float v, const char* format) {
  char b[32];
  std::snprintf(b, sizeof b, format, v);
  std::string s = b;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// The whole figure's field at rest, for the shading.
float Union(const Figure& fig, V p) {
  float best = 1e6f;
  for (const Segment& seg : fig.segments) {
    const V q = Max(Min(p, seg.hi), seg.lo);
    if (Len(p - q) > best) continue;
    best = std::min(best, seg.field(p).d);
  }
  return best;
}

// Light from above and a little ahead, and the dark of creases and hollows: what the
// ambient light alone cannot show. 0..1, read through the shading ramp.
float Shade(const Figure& fig, V p, V n) {
  float occlusion = 0, weight = 0.5f;
  for (int i = 1; i <= 5; ++i) {
    const float h = 0.012f * i;
    occlusion += weight * std::max(0.0f, h - Union(fig, p + n * h)) / h;
    weight *= 0.6f;
  }
  const float ao = std::clamp(1 - 0.9f * occlusion, 0.0f, 1.0f);
  const V key = Norm({0.25f, 0.85f, 0.55f});
  const float lit = 0.28f + 0.72f * std::max(0.0f, Dot(n, key));
  return std::clamp(ao * lit, 0.02f, 1.0f);
}

std::string MeshText(const Figure& fig) {
  std::vector<V> positions;
  std::vector<float> uv;
  std::vector<int> bones;
  std::vector<std::vector<unsigned>> byMaterial(kMaterialCount);
  for (const Segment& seg : fig.segments) {
    const Surface dense = Mesh(seg.field, seg.lo, seg.hi, seg.cell);
    Surface surf = Decimate(dense, size_t(dense.indices.size() / 3 * seg.keep));
    for (const V& p : surf.positions) surf.normals.push_back(Gradient(seg.field, p, seg.cell * 0.5f));
    const figurerig::Joint& j = fig.rig[seg.bone];
    const unsigned base = unsigned(positions.size());
    for (size_t i = 0; i < surf.positions.size(); ++i) {
      const V p = surf.positions[i];
      positions.push_back(p - V{j.x, j.y, j.z});
      uv.push_back(Shade(fig, p, surf.normals[i]));
      uv.push_back(Noise(p * 9));
      bones.push_back(seg.bone);
    }
    for (size_t t = 0; t < surf.triangleMaterials.size(); ++t)
      for (int k = 0; k < 3; ++k)
        byMaterial[surf.triangleMaterials[t]].push_back(base + surf.indices[t * 3 + k]);
  }
  std::ostringstream o;
  o << "{\n\"positions\": [";
  for (size_t i = 0; i < positions.size(); ++i)
    o << (i ? "," : "") << Num(positions[i].x, "%.4f") << "," << Num(positions[i].y, "%.4f") << ","
      << Num(positions[i].z, "%.4f");
  o << "],\n\"uv0\": [";
  for (size_t i = 0; i < uv.size(); ++i) o << (i ? "," : "") << Num(uv[i], "%.3f");
  o << "],\n\"bones\": [";
  for (size_t i = 0; i < bones.size(); ++i) o << (i ? "," : "") << bones[i];
  o << "],\n\"indices\": [";
  bool first = true;
  std::vector<std::pair<size_t, size_t>> subs;
  size_t at = 0;
  for (auto& list : byMaterial) {
    for (unsigned i : list) {
      o << (first ? "" : ",") << i;
      first = false;
    }
    subs.push_back({at, list.size()});
    at += list.size();
  }
  o << "],\n\"subMeshes\": [";
  for (size_t i = 0; i < subs.size(); ++i)
    o << (i ? "," : "") << "[" << subs[i].first << "," << subs[i].second << "]";
  o << "]\n}\n";
  std::fprintf(stderr, "%s: %zu vertices, %zu triangles\n", fig.kind.c_str(), positions.size(), at / 3);
  return o.str();
}

// A ramp from dark to light along u, in sRGB, with blotches along v: the figures'
// shading is looked up here and tinted by each material's colour. The rotten ramp
// stains them for nightmare mode.
std::string RampPng(bool rotten) {
  const int w = 128, h = 32;
  std::vector<unsigned char> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float shade = float(x) / (w - 1);
      const float blotch = Noise({x * 0.0f, y * 0.35f, 3.7f});
      float rgb[3];
      for (int c = 0; c < 3; ++c) {
        float v = shade * (0.86f + 0.14f * blotch);
        if (rotten) {
          const float stain = std::clamp((Noise({0, y * 0.5f, 9.1f}) - 0.35f) * 2.2f, 0.0f, 1.0f);
          const float tint[3] = {0.55f, 0.16f, 0.1f};
          v *= (1 - stain) * 0.8f + stain * tint[c] * 1.4f;
        }
        const float l = std::clamp(v, 0.0f, 1.0f);
        rgb[c] = l <= 0.0031308f ? 12.92f * l : 1.055f * std::pow(l, 1 / 2.4f) - 0.055f;
      }
      unsigned char* p = &px[(size_t(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = (unsigned char)std::lround(rgb[c] * 255);
      p[3] = 255;
    }
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data,
                            int size) { static_cast<std::string*>(ctx)->append((const char*)data, size); },
                         &out, w, h, 4, px.data(), w * 4);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: figuregen [--check] <data folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[argc - 1];
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  for (const char* kind : {"mom", "vorna", "ilvane"})
    files.push_back(
        {root / "assets/meshes" / (std::string(kind) + ".mesh.json"), MeshText(MakeFigure(kind))});
  for (const ClipFile& c : MakeClips()) files.push_back({root / "assets/clips" / c.file, c.text});
  files.push_back({root / "assets/textures/figure_shade.png", RampPng(false)});
  files.push_back({root / "assets/textures/figure_rot.png", RampPng(true)});
  int stale = 0;
  for (auto& [path, text] : files) {
    if (check) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream have;
      have << in.rdbuf();
      if (!in || have.str() != text) {
        std::fprintf(stderr, "%s is not what figuregen writes; run: cmake --build build --target figures\n",
                     path.string().c_str());
        ++stale;
      }
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  return stale ? 1 : 0;
}
