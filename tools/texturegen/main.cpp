// Draws the nightmare textures into assets/textures/: what the wallpaper and the boards
// turn into, and the old woman's clothes and face, normal and in nightmare mode.
//   texturegen <output folder>
// Deterministic: every pattern comes from a fixed hash.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct Rgb {
  float r, g, b;
};

float Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise with the given cell size, tiling over size pixels.
float Smooth(float x, float y, int cell, int size, uint32_t seed) {
  const int cells = size / cell;
  const float fx = x / cell, fy = y / cell;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  auto at = [&](int cx, int cy) {
    return Hash((cx % cells + cells) % cells, (cy % cells + cells) % cells, seed);
  };
  auto s = [](float t) { return t * t * (3 - 2 * t); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * s(tx);
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * s(tx);
  return a + (b - a) * s(ty);
}

bool Write(const std::filesystem::path& path, int size, const std::function<Rgb(int, int)>& f) {
  std::vector<uint8_t> px(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgb c = f(x, y);
      uint8_t* p = &px[(size_t(y) * size + x) * 4];
      p[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      p[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      p[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      p[3] = 255;
    }
  return stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4) != 0;
}

// Streaks running down from a few points of each tile, thinning as they fall.
float Drips(int x, int y, int size, uint32_t seed) {
  float best = 0;
  for (int i = 0; i < 6; ++i) {
    const float cx = Hash(i, 1, seed) * size, top = Hash(i, 2, seed) * size * 0.4f;
    const float len = size * (0.3f + 0.5f * Hash(i, 3, seed));
    const float dy = std::fmod(y - top + size, float(size));
    if (dy > len) continue;
    const float width = 3.5f * (1 - dy / len) + 0.8f;
    const float dx = std::fabs(std::fmod(x - cx + 1.5f * size, float(size)) - 0.5f * size);
    best = std::max(best, std::clamp(width - dx, 0.0f, 1.0f));
  }
  return best;
}

Rgb NightmareWallpaper(int x, int y) {
  const int size = 128;
  const float stain = Smooth(x, y, 16, size, 7);
  const float stripe = (x % 32) < 4 ? 0.6f : 1.0f;
  const float v = stripe * (0.55f + 0.45f * stain);
  const float drip = Drips(x, y, size, 11);
  return {0.32f * v + 0.4f * drip, 0.06f * v, 0.05f * v};
}

Rgb NightmarePlanks(int x, int y) {
  const int size = 128, plank = y / 16;
  const float seam = (y % 16) == 0 || ((x + plank * 37) % 128) == 0 ? 0.35f : 1.0f;
  const float grain = 0.8f + 0.2f * std::sin(x * 0.21f + plank * 1.7f);
  const float pool = std::clamp(Smooth(x, y, 32, size, 3) * 2.2f - 1.1f, 0.0f, 1.0f);
  const float v = seam * grain * 0.22f;
  return {v + 0.3f * pool, v * 0.6f, v * 0.5f};
}

// The old woman's dress: faded cloth, normal and rotten.
Rgb Dress(int x, int y, bool nightmare) {
  const float weave = 0.9f + 0.1f * ((x + y) % 4 < 2) + 0.05f * Hash(x, y, 5);
  if (!nightmare) return {0.38f * weave, 0.34f * weave, 0.3f * weave};
  const float rot = Smooth(x, y, 16, 64, 9);
  return {(0.18f + 0.35f * rot) * weave, 0.05f * weave, 0.04f * weave};
}

// Her skin: pale, or grey with dark veins.
Rgb Skin(int x, int y, bool nightmare) {
  const float n = 0.95f + 0.05f * Hash(x, y, 13);
  if (!nightmare) return {0.86f * n, 0.74f * n, 0.66f * n};
  const float vein = std::fabs(Smooth(x, y, 8, 64, 17) - 0.5f) < 0.04f ? 0.4f : 1.0f;
  return {0.5f * n * vein, 0.52f * n * vein, 0.5f * n * vein};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: texturegen <output folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  struct Out {
    const char* name;
    int size;
    std::function<Rgb(int, int)> draw;
  };
  const Out outs[] = {
      {"nightmare_wallpaper.png", 128, NightmareWallpaper},
      {"nightmare_planks.png", 128, NightmarePlanks},
      {"vorna_dress.png", 64, [](int x, int y) { return Dress(x, y, false); }},
      {"vorna_dress_nightmare.png", 64, [](int x, int y) { return Dress(x, y, true); }},
      {"vorna_skin.png", 64, [](int x, int y) { return Skin(x, y, false); }},
      {"vorna_skin_nightmare.png", 64, [](int x, int y) { return Skin(x, y, true); }},
  };
  for (const Out& o : outs) {
    if (!Write(dir / o.name, o.size, o.draw)) {
      std::fprintf(stderr, "texturegen: cannot write %s\n", (dir / o.name).c_str());
      return 1;
    }
  }
  return 0;
}
