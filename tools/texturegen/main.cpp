// Draws textures into assets/textures/: what the wallpaper and the boards turn into in
// nightmare mode, the old woman's clothes and face, and the house's materials (wood,
// fabric, tile, metal, stone, grass, bark) with their relief shaded in.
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

// Channels nominally run 0..1, but shading may push them above 1, as with a tile's 0.9 times 1.25;
// Write clamps them.
struct Rgb {
  float r, g, b;
};

// Gives a repeatable value in 0..1, both ends included, from the low 16 bits of the mixed integer.
// The arithmetic is unsigned, so large products wrap harmlessly and negative coordinates are
// valid.
float Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise with the given cell size, tiling over size pixels.
float Smooth(float x, float y, int cell, int size, uint32_t seed) {
  // The tiling needs size to be a multiple of cell, and a cell larger than size would make cells
  // zero and the modulo below divide by it.
  const int cells = size / cell;
  const float fx = x / cell, fy = y / cell;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  // Lattice indices wrap so that opposite edges share corners: with 8 cells, column 8 reads column
  // 0. Adding cells before the second modulo handles negatives, since % keeps the sign: -1 becomes
  // 7.
  auto at = [&](int cx, int cy) {
    return Hash((cx % cells + cells) % cells, (cy % cells + cells) % cells, seed);
  };
  // The easing curve is flat at 0 and 1, so slopes match across cell borders and no grid of
  // creases shows.
  auto s = [](float t) { return t * t * (3 - 2 * t); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * s(tx);
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * s(tx);
  return a + (b - a) * s(ty);
}

// Calls f once per pixel of a size by size image and returns false when the PNG cannot be written.
bool Write(const std::filesystem::path& path, int size, const std::function<Rgb(int, int)>& f) {
  std::vector<uint8_t> px(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgb c = f(x, y);
      uint8_t* p = &px[(size_t(y) * size + x) * 4];
      // Without the clamp the narrowing cast would wrap: 1.125 scales to 287, which would be
      // stored as 31, turning a highlight dark.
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
    // Distance below the streak's top, wrapped so that a streak leaving the bottom goes on at the
    // top row. With size 128 and top 40, row 10 gives 98, which a streak longer than that still
    // covers.
    const float dy = std::fmod(y - top + size, float(size));
    if (dy > len) continue;
    // Half-width in pixels, from 4.3 at the top down to 0.8 at the tip.
    const float width = 3.5f * (1 - dy / len) + 0.8f;
    // Horizontal distance to the centre line by the shorter way round the tile: with size 128, x 2
    // and cx 126 it is 68 - 64 = 4, not 124.
    const float dx = std::fabs(std::fmod(x - cx + 1.5f * size, float(size)) - 0.5f * size);
    // The clamp softens the streak's edge over one pixel, and taking the maximum keeps overlapping
    // streaks from adding up beyond 1.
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
  // Drips add to red alone, so they stay red over both stripe shades.
  return {0.32f * v + 0.4f * drip, 0.06f * v, 0.05f * v};
}

Rgb NightmarePlanks(int x, int y) {
  const int size = 128, plank = y / 16;
  // Each 16-pixel plank has one dark row and one end joint, shifted 37 pixels from plank to plank:
  // at x 0 on plank 0, at x 91 on plank 1.
  const float seam = (y % 16) == 0 || ((x + plank * 37) % 128) == 0 ? 0.35f : 1.0f;
  const float grain = 0.8f + 0.2f * std::sin(x * 0.21f + plank * 1.7f);
  // Noise of 0.5 or less leaves the board bare; 0.75 gives a pool strength of 0.55.
  const float pool = std::clamp(Smooth(x, y, 32, size, 3) * 2.2f - 1.1f, 0.0f, 1.0f);
  const float v = seam * grain * 0.22f;
  return {v + 0.3f * pool, v * 0.6f, v * 0.5f};
}

// The old woman's dress: faded cloth, normal and rotten.
Rgb Dress(int x, int y, bool nightmare) {
  // The comparison counts as 0 or 1, which makes diagonal bands two pixels wide.
  const float weave = 0.9f + 0.1f * ((x + y) % 4 < 2) + 0.05f * Hash(x, y, 5);
  if (!nightmare) return {0.38f * weave, 0.34f * weave, 0.3f * weave};
  const float rot = Smooth(x, y, 16, 64, 9);
  return {(0.18f + 0.35f * rot) * weave, 0.05f * weave, 0.04f * weave};
}

// Her skin: pale, or grey with dark veins.
Rgb Skin(int x, int y, bool nightmare) {
  const float n = 0.95f + 0.05f * Hash(x, y, 13);
  if (!nightmare) return {0.86f * n, 0.74f * n, 0.66f * n};
  // Keeping only the noise close to its midpoint traces thin contour lines, which become the
  // veins.
  const float vein = std::fabs(Smooth(x, y, 8, 64, 17) - 0.5f) < 0.04f ? 0.4f : 1.0f;
  return {0.5f * n * vein, 0.52f * n * vein, 0.5f * n * vein};
}

// The house's surfaces: a height field per material, shaded as if lit from the top left
// so that the relief (grain, weave, grout, joints) reads without normal maps.
Rgb Relief(Rgb base, float h, float hx, float hy, float depth) {
  // The last term darkens low ground even where it is flat, so grout at height 0.1 loses 0.225.
  // The clamp limits steep steps such as a tile's edge.
  const float shade = std::clamp(1.0f + depth * (hy - hx) - 0.25f * (1 - h), 0.45f, 1.25f);
  return {base.r * shade, base.g * shade, base.b * shade};
}

using Height = std::function<float(int, int)>;
// Samples the height three times per pixel, reaching one past the last column and row, so a height
// function must accept x or y equal to the image size.
Rgb Lit(const Height& height, int x, int y, Rgb base, float depth) {
  const float h = height(x, y);
  return Relief(base, h, height(x + 1, y) - h, height(x, y + 1) - h, depth);
}

float WoodHeight(int x, int y) {
  const int size = 128;
  const float wobble = Smooth(float(x), float(y), 32, size, 21) * 9.0f;
  // Eleven whole waves fit in 128 rows, so the rings meet at the top and bottom edges.
  const float ring = std::sin((float(y) + wobble) * (2 * 3.14159265f * 11 / 128)) * 0.5f + 0.5f;
  return 0.6f + 0.3f * ring + 0.1f * Hash(x / 3, y, 23);
}
Rgb Wood(int x, int y) {
  const float tone = 0.85f + 0.15f * Smooth(float(x), float(y), 16, 128, 29);
  return Lit(WoodHeight, x, y, {0.62f * tone, 0.45f * tone, 0.3f * tone}, 2.5f);
}

float FabricHeight(int x, int y) {
  const bool warp = ((x / 2) + (y / 2)) % 2 == 0;
  return (warp ? 0.8f : 0.45f) + 0.15f * Hash(x, y, 31);
}
Rgb Fabric(int x, int y) {
  const float tone = 0.9f + 0.1f * Smooth(float(x), float(y), 32, 128, 37);
  return Lit(FabricHeight, x, y, {0.8f * tone, 0.78f * tone, 0.74f * tone}, 1.2f);
}

// Square tiles of 32 pixels with dark grout, each a little off the next in tone.
float TileHeight(int x, int y) {
  const int gx = ((x % 32) + 32) % 32, gy = ((y % 32) + 32) % 32;
  if (gx < 2 || gy < 2) return 0.1f;
  return 0.9f + 0.05f * Smooth(float(x), float(y), 8, 128, 41);
}
Rgb Tile(int x, int y) {
  const float tone = 0.92f + 0.08f * Hash(x / 32, y / 32, 43);
  // Grout is 0.1 high and tile faces at least 0.9, so any threshold between them separates the
  // two.
  const bool grout = TileHeight(x, y) < 0.2f;
  const Rgb base = grout ? Rgb{0.45f, 0.44f, 0.42f} : Rgb{0.88f * tone, 0.9f * tone, 0.9f * tone};
  return Lit(TileHeight, x, y, base, 3.0f);
}

float MetalHeight(int x, int y) { return 0.7f + 0.2f * Hash(x / 16, y, 47) + 0.1f * Hash(x, y, 53); }
Rgb Metal(int x, int y) {
  const float tone = 0.85f + 0.15f * Smooth(float(x), float(y), 64, 128, 59);
  return Lit(MetalHeight, x, y, {0.7f * tone, 0.72f * tone, 0.74f * tone}, 0.6f);
}

// Courses of stone blocks, 64 by 32 pixels, every other course offset by half a block.
float StoneHeight(int x, int y) {
  // Odd rows shift by 32, putting their joints at x 32 and 96 instead of 0 and 64.
  const int row = y / 32, gx = ((x + (row % 2) * 32) % 64 + 64) % 64, gy = ((y % 32) + 32) % 32;
  if (gx < 3 || gy < 3) return 0.15f;
  return 0.7f + 0.3f * Smooth(float(x), float(y), 16, 128, 61);
}
Rgb Stone(int x, int y) {
  // Uses the same half-block shift as StoneHeight, so the tone changes at the joints.
  const float tone = 0.8f + 0.2f * Hash((x + (y / 32 % 2) * 32) / 64, y / 32, 67);
  return Lit(StoneHeight, x, y, {0.55f * tone, 0.53f * tone, 0.5f * tone}, 2.0f);
}

float GrassHeight(int x, int y) {
  // Dividing y by 3 stretches the noise into blades one pixel wide and three tall.
  return 0.5f + 0.35f * Hash(x, y / 3, 71) + 0.15f * Smooth(float(x), float(y), 16, 128, 73);
}
Rgb Grass(int x, int y) {
  const float patch = Smooth(float(x), float(y), 32, 128, 79);
  return Lit(GrassHeight, x, y, {0.16f + 0.08f * patch, 0.24f + 0.06f * patch, 0.12f}, 1.5f);
}

float BarkHeight(int x, int y) {
  const float wobble = Smooth(float(x), float(y), 16, 128, 83) * 6.0f;
  // The absolute value folds four waves into eight rounded ridges with sharp grooves between them.
  return 0.5f + 0.5f * std::fabs(std::sin((float(x) + wobble) * (2 * 3.14159265f * 4 / 128)));
}
Rgb Bark(int x, int y) { return Lit(BarkHeight, x, y, {0.3f, 0.25f, 0.2f}, 2.0f); }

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
    // Receives coordinates from 0 to size - 1. The pattern's period is fixed inside each function,
    // so changing size alone does not rescale it.
    std::function<Rgb(int, int)> draw;
  };
  const Out outs[] = {
      {"nightmare_wallpaper.png", 128, NightmareWallpaper},
      {"nightmare_planks.png", 128, NightmarePlanks},
      {"vorna_dress.png", 64, [](int x, int y) { return Dress(x, y, false); }},
      {"vorna_dress_nightmare.png", 64, [](int x, int y) { return Dress(x, y, true); }},
      {"vorna_skin.png", 64, [](int x, int y) { return Skin(x, y, false); }},
      {"vorna_skin_nightmare.png", 64, [](int x, int y) { return Skin(x, y, true); }},
      {"house_wood.png", 128, Wood},
      {"house_fabric.png", 128, Fabric},
      {"house_tile.png", 128, Tile},
      {"house_metal.png", 128, Metal},
      {"house_stone.png", 128, Stone},
      {"house_grass.png", 128, Grass},
      {"house_bark.png", 128, Bark},
  };
  for (const Out& o : outs) {
    // Stops at the first failure; images already written stay in the folder.
    if (!Write(dir / o.name, o.size, o.draw)) {
      std::fprintf(stderr, "texturegen: cannot write %s\n", (dir / o.name).c_str());
      return 1;
    }
  }
  return 0;
}
