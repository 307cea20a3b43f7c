// Draws the white widget sprites (tinted by their images' colours) into assets/ui/.
//   uigen <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// coverage(x, y) in pixel-centre coordinates returns alpha 0..1; white everywhere.
bool WriteSprite(const std::filesystem::path& path, int w, int h,
                 const std::function<float(float, float)>& coverage) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float a = std::clamp(coverage(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(std::lround(a * 255));
    }
  return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

// Anti-aliased inside test from a signed distance (negative inside), in pixels.
float Edge(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float dx = std::fabs(x - cx) - (hw - r), dy = std::fabs(y - cy) - (hh - r);
  float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
  return outside + std::min(std::max(dx, dy), 0.0f) - r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: uigen <output folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const int s = 256;
  const float c = s / 2.0f;
  bool ok = true;
  // Joystick base: a rim with a faint inside.
  ok &= WriteSprite(dir / "ring.png", s, s, [&](float x, float y) {
    float d = std::hypot(x - c, y - c);
    float rim = Edge(std::fabs(d - 118) - 8);
    float fill = 0.25f * Edge(d - 118);
    return std::max(rim, fill);
  });
  // Knob and slider handle.
  ok &= WriteSprite(dir / "disc.png", s, s,
                    [&](float x, float y) { return Edge(std::hypot(x - c, y - c) - 120); });
  // Pause icon: two bars inside a circle.
  ok &= WriteSprite(dir / "pause.png", s, s, [&](float x, float y) {
    float circle = Edge(std::fabs(std::hypot(x - c, y - c) - 116) - 7);
    float bars =
        std::max(Edge(RoundedBox(x, y, c - 30, c, 14, 52, 5)), Edge(RoundedBox(x, y, c + 30, c, 14, 52, 5)));
    return std::max(circle, bars);
  });
  // Button face: a rounded rectangle.
  ok &= WriteSprite(dir / "button.png", 256, 96,
                    [&](float x, float y) { return Edge(RoundedBox(x, y, 128, 48, 126, 46, 20)); });
  // Blood overlay: thick at the edges with ragged runs, thin over the middle, so that
  // full opacity still leaves the view behind it dimly red.
  ok &= WriteSprite(dir / "blood.png", 512, 288, [&](float x, float y) {
    const float u = x / 512 * 2 - 1, v = y / 288 * 2 - 1;
    const float r = std::hypot(u, v * 0.9f);
    const float ragged = 0.08f * std::sin(u * 23 + std::sin(v * 7) * 3) + 0.06f * std::sin(v * 31 + u * 5);
    const float runs = 0.12f * std::max(0.0f, std::sin(u * 41)) * std::max(0.0f, v);
    return 0.35f + 0.65f * std::clamp((r - 0.45f + ragged + runs) / 0.5f, 0.0f, 1.0f);
  });
  // Hint that the hand control can act: an open hand, fingers up.
  ok &= WriteSprite(dir / "hand.png", s, s, [&](float x, float y) {
    float d = RoundedBox(x, y, c + 6, c + 40, 62, 58, 26);  // palm (y grows downward)
    const float fingerX[4] = {c - 39, c - 8, c + 23, c + 54}, fingerTop[4] = {56, 34, 40, 62};
    for (int i = 0; i < 4; ++i) {
      float top = fingerTop[i], bottom = c + 10;
      d = std::min(d, RoundedBox(x, y, fingerX[i], (top + bottom) / 2, 13, (bottom - top) / 2, 13));
    }
    // The thumb leans out to the left.
    float tx = x - (c - 74), ty = y - (c + 30);
    float rx = 0.8f * tx + 0.6f * ty, ry = -0.6f * tx + 0.8f * ty;
    d = std::min(d, RoundedBox(rx, ry, 0, 0, 15, 40, 15));
    return Edge(d);
  });
  // The drop control: an arrow pointing down and away.
  ok &= WriteSprite(dir / "drop.png", s, s, [&](float x, float y) {
    float shaft = RoundedBox(x, y, c, c - 30, 18, 62, 6);
    // Head: a triangle below the shaft (y grows downward), as three half-planes.
    float top = (c + 10) - y, left = (x - c) * 0.8f - (c + 90 - y) * 0.6f,
          right = -(x - c) * 0.8f - (c + 90 - y) * 0.6f;
    float head = std::max({top, left, right});
    return Edge(std::min(shaft, head));
  });
  // Seven-segment digits for the code panel: digit_0.png .. digit_9.png.
  const char* segments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                              "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
  for (int digit = 0; digit < 10; ++digit) {
    const std::string on = segments[digit];
    ok &= WriteSprite(dir / ("digit_" + std::to_string(digit) + ".png"), 128, 192, [&](float x, float y) {
      // Segment centres and half sizes, y downward: a top, b/c right, d bottom, e/f left, g middle.
      struct Seg {
        char id;
        float cx, cy, hw, hh;
      };
      const Seg all[7] = {{'a', 64, 20, 38, 9},  {'b', 106, 58, 9, 34}, {'c', 106, 134, 9, 34},
                          {'d', 64, 172, 38, 9}, {'e', 22, 134, 9, 34}, {'f', 22, 58, 9, 34},
                          {'g', 64, 96, 38, 9}};
      float d = 1e9f;
      for (const Seg& seg : all)
        if (on.find(seg.id) != std::string::npos)
          d = std::min(d, RoundedBox(x, y, seg.cx, seg.cy, seg.hw, seg.hh, 8));
      return Edge(d);
    });
  }
  // The coffin-key counter: keys_0.png .. keys_7.png, seven slots with that many filled.
  for (int count = 0; count <= 7; ++count) {
    ok &= WriteSprite(dir / ("keys_" + std::to_string(count) + ".png"), 448, 64, [&](float x, float y) {
      float a = 0;
      for (int slot = 0; slot < 7; ++slot) {
        float d = std::hypot(x - (32 + 64 * slot), y - 32);
        a = std::max(a, slot < count ? Edge(d - 24) : Edge(std::fabs(d - 22) - 3));
      }
      return a;
    });
  }
  if (!ok) {
    std::fprintf(stderr, "uigen: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
