// The screenshot writer: every picture comes back from the file pixel for
// pixel, an opaque one without an alpha channel (a quarter smaller before
// compression), and a flat picture costs next to nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/PngDecoder.h"
#include "engine/core/PngEncoder.h"

namespace ash {
namespace {

// Checks PngEncoder by round trip: each case paints RGBA pixels through a callback, encodes them,
// looks at the colour type in the header and decodes the file again to compare the bytes. The
// second test covers failures, which arrive as a Result whose error text gives the reason or the
// path. The cases share one noise generator by reference, so their pixels depend on the order in
// which they run.
TEST(PngEncoder, PicturesComeBackPixelForPixelAndOpaqueOnesLeaveOutTheirAlpha) {
  uint32_t noise = 1;
  auto random = [&] {
    // Unsigned arithmetic wraps, and the fixed start makes each run paint the same pixels. The top
    // byte is used because the low bits of such a generator repeat quickly; the first call returns
    // 60.
    noise = noise * 1664525u + 1013904223u;
    return uint8_t(noise >> 24);
  };
  struct Case {
    const char* name;
    int width, height;
    std::function<void(uint8_t*)> pixel;  // RGBA
    int colourType;                       // 2: RGB, 6: RGBA
    size_t atMost = 0;                    // bytes of file, 0: any
  } cases[] = {
      {"a rendered frame with grain (opaque)", 64, 48,
       [&](uint8_t* p) { p[0] = random(), p[1] = random(), p[2] = random(), p[3] = 255; }, 2},
      {"a flat dark wall (opaque)", 200, 100, [](uint8_t* p) { p[0] = 20, p[1] = 18, p[2] = 16, p[3] = 255; },
       2, 400},
      {"a sprite with see-through pixels", 33, 17,
       [&](uint8_t* p) { p[0] = 255, p[1] = random(), p[2] = 0, p[3] = random() & 0x80 ? 255 : 0; }, 6},
      {"one pixel", 1, 1, [](uint8_t* p) { p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 255; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> rgba(size_t(c.width) * size_t(c.height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) c.pixel(&rgba[i]);
    Result<std::vector<uint8_t>> png = PngEncoder::Encode(c.width, c.height, rgba.data());
    ASSERT_TRUE(png) << png.error();
    // Signature and IHDR chunk take 8 + 25 = 33 bytes, so offset 25 can be read: 8 + 4 length + 4
    // type + 8 size + 1 bit depth.
    ASSERT_GT(png->size(), 33u);
    EXPECT_EQ((*png)[25], c.colourType) << "the IHDR's colour type";
    PngDecoder::Image back;
    ASSERT_EQ(PngDecoder::Decode(png->data(), png->size(), back), "");
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.rgba, rgba);
    // The flat wall is 200 * 100 * 3 = 60,000 bytes before compression.
    if (c.atMost) {
      EXPECT_LE(png->size(), c.atMost);
    }
  }
}

TEST(PngEncoder, NoPictureAndAnUnwritablePathFailWithTheReason) {
  const uint8_t pixel[4] = {0, 0, 0, 255};
  // The buffer holds a single pixel, so 70000 has to be refused before pixels are read.
  for (int side : {0, -3, 70000}) {
    Result<std::vector<uint8_t>> png = PngEncoder::Encode(side, 1, pixel);
    ASSERT_FALSE(png);
    EXPECT_NE(png.error().find("no picture"), std::string::npos) << png.error();
  }
  Result<> file = PngEncoder::EncodeFile("/nonexistent-folder/shot.png", 1, 1, pixel);
  ASSERT_FALSE(file);
  EXPECT_NE(file.error().find("/nonexistent-folder/shot.png"), std::string::npos) << file.error();
}

}  // namespace
}  // namespace ash
