// PNG decoding of untrusted files: the colour types the tools write come out as RGBA8,
// and broken or oversized files are refused with libpng's reason, before any pixel
// buffer is made for them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PngDecoder.h"

namespace ash {
namespace {

using Bytes = std::vector<unsigned char>;

// Builds PNG files in memory and checks what PngDecoder makes of them. Encode lets libpng write
// well-formed files, while HandMade puts signature and chunks together through Chunk, PutBe32 and
// Crc, so a header can claim a size that no pixel data backs up. One test compares the decoded
// bytes for four source formats; the other feeds in damaged, foreign and out-of-range files and
// expects a message together with an emptied image. In both, an empty string from Decode means
// success.
Bytes Encode(int width, int height, png_uint_32 format, const Bytes& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = format;
  png_alloc_size_t size = 0;
  // With a null buffer libpng stores the needed byte count in size and writes nothing; the second
  // call fills the buffer. A row stride of 0 means rows packed without gaps.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// The CRC-32 that ends a PNG chunk, worked out bit by bit: start from all ones, shift right
// through the reflected polynomial, invert at the end. With n of 0 the two inversions cancel and
// give 0.
uint32_t Crc(const unsigned char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG wants it: 4097 is 0x1001 and becomes 00 00 10 01.
void PutBe32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

void Chunk(Bytes& b, const char* type, const Bytes& body) {
  PutBe32(b, uint32_t(body.size()));
  // Taken after the length is written, because the CRC covers type and body but not the length.
  // For IHDR the length says 13 and the CRC runs over 17 bytes.
  size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  PutBe32(b, Crc(b.data() + start, b.size() - start));
}

// A hand-made file: signature, an 8-bit RGBA header of the given size, the given IDAT.
Bytes HandMade(uint32_t width, uint32_t height, const Bytes* idat) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(b, "IHDR", ihdr);
  // A null pointer leaves the chunk out, while a pointer to an empty vector writes an IDAT of
  // length 0. The two are separate cases below.
  if (idat) Chunk(b, "IDAT", *idat);
  Chunk(b, "IEND", {});
  return b;
}

TEST(PngDecoder, EveryColourTypeComesOutAsRgba8) {
  struct Case {
    const char* what;
    png_uint_32 format;
    Bytes pixels;  // two pixels
    Bytes rgba;
  };
  const Case cases[] = {
      {"rgba", PNG_FORMAT_RGBA, {255, 0, 0, 128, 0, 0, 255, 255}, {255, 0, 0, 128, 0, 0, 255, 255}},
      {"rgb", PNG_FORMAT_RGB, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 255, 40, 50, 60, 255}},
      {"grey", PNG_FORMAT_GRAY, {0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
      {"grey and alpha", PNG_FORMAT_GA, {90, 0, 90, 255}, {90, 90, 90, 0, 90, 90, 90, 255}},
  };
  for (const Case& c : cases) {
    PngDecoder::Image image;
    const Bytes file = Encode(2, 1, c.format, c.pixels);
    std::string err = PngDecoder::Decode(file.data(), file.size(), image);
    ASSERT_EQ(err, "") << c.what;
    EXPECT_EQ(image.width, 2) << c.what;
    EXPECT_EQ(image.height, 1) << c.what;
    EXPECT_EQ(image.rgba, c.rgba) << c.what;
  }
  // Rows run from the top of the picture down.
  Bytes tall = Encode(1, 2, PNG_FORMAT_GRAY, {10, 250});
  PngDecoder::Image image;
  ASSERT_EQ(PngDecoder::Decode(tall.data(), tall.size(), image), "");
  // A row is one pixel wide, so byte 4 is the red of the second row.
  EXPECT_EQ(image.rgba[0], 10);
  EXPECT_EQ(image.rgba[4], 250);
}

TEST(PngDecoder, BrokenAndOversizedFilesAreRefusedWithAReason) {
  const Bytes good = Encode(4, 4, PNG_FORMAT_RGBA, Bytes(4 * 4 * 4, 7));
  const Bytes empty;
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the IDAT's CRC and the last
  // 4 bytes of its data.
  Bytes truncated(good.begin(), good.begin() + long(good.size()) - 20);
  Bytes badCrc = good;
  // The signature takes 8 bytes, then length 4, type 4 and header 13, so the header's CRC lies at
  // 29 to 32 and this flips its second byte.
  badCrc[30] ^= 0xFF;
  // 74 bytes that another decoder took for an 8224x8224 picture.
  Bytes otherFormat(74, 0x20);
  std::memcpy(otherFormat.data(), "P6\n8224 8224\n255\n", 17);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;  // part of the message; any non-empty reason when null
  };
  const Case cases[] = {
      {"empty IDAT", HandMade(4, 4, &empty), nullptr},
      {"no IDAT", HandMade(4, 4, nullptr), nullptr},
      {"truncated", truncated, nullptr},
      {"damaged header", badCrc, nullptr},
      {"another format", otherFormat, "not a PNG file"},
      {"empty file", {}, "not a PNG file"},
      {"too wide", HandMade(4097, 1, &empty), "4097x1 pixels is outside 1..4096"},
      {"too tall", HandMade(1, 4097, &empty), "1x4097 pixels is outside 1..4096"},
      {"huge", HandMade(8224, 8224, &empty), "8224x8224"},
      {"beyond 31 bits", HandMade(0x80000000u, 1, &empty), nullptr},
  };
  for (const Case& c : cases) {
    PngDecoder::Image image;
    // A stale width, so that the check for 0 shows that a failed Decode resets the image.
    image.width = 99;
    std::string err = PngDecoder::Decode(c.bytes.data(), c.bytes.size(), image);
    EXPECT_FALSE(err.empty()) << c.what;
    if (c.reason) {
      EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
    EXPECT_EQ(image.width, 0) << c.what;
    EXPECT_TRUE(image.rgba.empty()) << c.what;
  }
  // The largest accepted side decodes.
  PngDecoder::Image image;
  Bytes wide = Encode(4096, 1, PNG_FORMAT_GRAY, Bytes(4096, 1));
  EXPECT_EQ(PngDecoder::Decode(wide.data(), wide.size(), image), "");
  EXPECT_EQ(image.width, 4096);
}

}  // namespace
}  // namespace ash
