// Bakes a scene's lightmaps into assets/lightmaps/<set>_<i>.png and <set>.json, the
// manifest of each static renderer's lightmap index and scale-offset; with --probes, light
// probes every 0.5 m over the box of the static renderers under that object, into
// <set>_probes.png and the manifest's "probes".
//   lightbake <repo> <scene.json> <set> [--probes /House] [--threads N] [--check]
// --check bakes and compares with the committed files instead of writing them.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "LightBaker.h"

namespace {

constexpr float kProbeSpacing = 0.5f;  // metres: a door leaf or a drawer spans a cell or two

void AppendPng(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return f ? std::string(std::istreambuf_iterator<char>(f), {}) : std::string();
}

// Float noise in the bounce may round the other way on another processor, so the check
// allows one level per channel on a few texels rather than demanding equal bytes; and on
// a few of the probes' channels more (a ray that grazes an edge may flip an inside test).
bool Matches(const std::string& png, const std::vector<uint8_t>& img, int w, int h, int channels,
             size_t allowedBad, std::string& why) {
  int pw, ph, c;
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &pw, &ph,
                                      &c, channels);
  if (!px) return why = "unreadable", false;
  bool sizeOk = pw == w && ph == h;
  size_t off = 0, bad = 0;
  if (sizeOk)
    for (size_t i = 0; i < img.size(); ++i) {
      int d = std::abs(int(px[i]) - int(img[i]));
      if (d > 1) ++bad;
      if (d) ++off;
    }
  stbi_image_free(px);
  if (!sizeOk) return why = "size differs", false;
  if (bad > allowedBad || off > img.size() / 1000)
    return why = std::to_string(off) + " channels differ", false;
  return true;
}

// The box of the static renderers whose path starts with the prefix.
bool BoundsUnder(const lightbake::BakeInput& in, const std::string& prefix, ash::Vec3& lo, ash::Vec3& hi) {
  bool any = false;
  for (const lightbake::BakeInstance& inst : in.instances) {
    if (inst.path != prefix && inst.path.rfind(prefix + "/", 0) != 0) continue;
    for (ash::Vec3 p : inst.mesh->positions) {
      ash::Vec3 w = inst.toWorld.Point(p);
      lo = any ? ash::Vec3{std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)} : w;
      hi = any ? ash::Vec3{std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)} : w;
      any = true;
    }
  }
  return any;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: lightbake <repo> <scene.json> <set> [--probes PATH] [--threads N] [--check]\n";
    return 2;
  }
  std::string repo = argv[1], scenePath = argv[2], set = argv[3], probesUnder;
  lightbake::BakeSettings settings;
  bool check = false;
  for (int i = 4; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check")
      check = true;
    else if (a == "--threads" && i + 1 < argc)
      settings.threads = std::atoi(argv[++i]);
    else if (a == "--probes" && i + 1 < argc)
      probesUnder = argv[++i];
    else {
      std::cerr << "lightbake: unknown argument \"" << a << "\"\n";
      return 2;
    }
  }
  // Mesh files in the scene name paths under the data folder, the repository's root.
  scenePath = std::filesystem::absolute(scenePath).string();
  repo = std::filesystem::absolute(repo).string();
  std::filesystem::current_path(repo);
  nlohmann::json scene = nlohmann::json::parse(ReadFile(scenePath), nullptr, false);
  if (scene.is_discarded()) {
    std::cerr << "lightbake: " << scenePath << ": not a JSON scene\n";
    return 1;
  }
  lightbake::BakeInput input;
  if (std::string err = lightbake::ReadScene(scene, input); !err.empty()) {
    std::cerr << "lightbake: " << scenePath << ": " << err << "\n";
    return 1;
  }
  if (!probesUnder.empty()) {
    ash::Vec3 lo, hi;
    if (!BoundsUnder(input, probesUnder, lo, hi)) {
      std::cerr << "lightbake: " << scenePath << ": --probes: no static renderer under \"" << probesUnder
                << "\"\n";
      return 1;
    }
    input.probes = lightbake::ProbeGridOver(lo, hi, kProbeSpacing);
  }
  auto t0 = std::chrono::steady_clock::now();
  lightbake::BakeResult r = lightbake::Bake(input, settings);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  nlohmann::json manifest;
  manifest["lightmaps"] = nlohmann::json::array();
  int failures = 0;
  for (size_t a = 0; a < r.irradiance.size(); ++a) {
    std::string rel = "assets/lightmaps/" + set + "_" + std::to_string(a) + ".png";
    manifest["lightmaps"].push_back(rel);
    std::vector<uint8_t> rgb = r.Rgb8(int(a));
    if (check) {
      std::string why;
      if (!Matches(ReadFile(repo + "/" + rel), rgb, r.atlasSize, r.atlasSize, 3, 0, why)) {
        std::cerr << "lightbake: " << rel << " is stale (" << why << "); rebuild the target lightmaps\n";
        ++failures;
      }
      continue;
    }
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendPng, &png, r.atlasSize, r.atlasSize, 3, rgb.data(), r.atlasSize * 3);
    std::ofstream(repo + "/" + rel, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  manifest["renderers"] = nlohmann::json::array();
  for (size_t i = 0; i < input.instances.size(); ++i) {
    const lightbake::Chart& c = r.charts[i];
    manifest["renderers"].push_back(
        {{"path", input.instances[i].path},
         {"lightmapIndex", c.atlas},
         {"lightmapScaleOffset", {c.scaleOffset.x, c.scaleOffset.y, c.scaleOffset.z, c.scaleOffset.w}}});
  }
  if (!r.probes.empty()) {
    std::string rel = "assets/lightmaps/" + set + "_probes.png";
    const ash::ProbeGrid& g = r.probes.grid();
    manifest["probes"] = {{"texture", rel},
                          {"origin", {g.origin.x, g.origin.y, g.origin.z}},
                          {"spacing", g.spacing},
                          {"counts", {g.counts[0], g.counts[1], g.counts[2]}}};
    int w, h;
    std::vector<uint8_t> rgba = r.probes.ToImage(w, h);
    if (check) {
      std::string why;
      if (!Matches(ReadFile(repo + "/" + rel), rgba, w, h, 4, rgba.size() / 2000, why)) {
        std::cerr << "lightbake: " << rel << " is stale (" << why << "); rebuild the target lightmaps\n";
        ++failures;
      }
    } else {
      std::vector<uint8_t> png;
      stbi_write_png_to_func(AppendPng, &png, w, h, 4, rgba.data(), w * 4);
      std::ofstream(repo + "/" + rel, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), png.size());
    }
  }
  std::string manifestRel = "assets/lightmaps/" + set + ".json";
  std::string text = manifest.dump(2) + "\n";
  if (check) {
    if (ReadFile(repo + "/" + manifestRel) != text) {
      std::cerr << "lightbake: " << manifestRel << " is stale; rebuild the target lightmaps\n";
      ++failures;
    }
  } else {
    std::ofstream(repo + "/" + manifestRel, std::ios::binary) << text;
  }
  std::fprintf(
      stderr,
      "lightbake: %s: %zu renderers, %zu lights, %zu atlases at %.2f texels/m, %zu probes in %.2f s\n",
      set.c_str(), input.instances.size(), input.lights.size(), r.irradiance.size(), r.texelsPerMeter,
      r.probes.grid().Size() * !r.probes.empty(), secs);
  return failures ? 1 : 0;
}
