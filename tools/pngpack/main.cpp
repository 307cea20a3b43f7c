// Rewrites PNG files as the game's own writer does (the same pixels, as small
// as libpng makes them), or with --half at half the width and height, each
// pixel the mean of a 2x2 block: for the pictures the README shows small.
//   pngpack [--half] IN [OUT]   (OUT: IN rewritten in place)
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/PngDecoder.h"
#include "engine/core/PngEncoder.h"

using namespace ash;

namespace {

PngDecoder::Image Half(const PngDecoder::Image& in) {
  PngDecoder::Image out;
  out.width = in.width / 2;
  out.height = in.height / 2;
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  const size_t stride = size_t(in.width) * 4;
  for (size_t y = 0; y < size_t(out.height); ++y)
    for (size_t x = 0; x < size_t(out.width); ++x)
      for (size_t c = 0; c < 4; ++c) {
        const uint8_t* p = &in.rgba[2 * y * stride + 8 * x + c];
        out.rgba[(y * size_t(out.width) + x) * 4 + c] =
            uint8_t((p[0] + p[4] + p[stride] + p[stride + 4] + 2) / 4);
      }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool half = !args.empty() && args[0] == "--half";
  if (half) args.erase(args.begin());
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: pngpack [--half] IN.png [OUT.png]\n");
    return 2;
  }
  const std::string& in = args[0];
  const std::string& out = args.size() == 2 ? args[1] : in;
  PngDecoder::Image image;
  if (std::string why = PngDecoder::DecodeFile(in, image); !why.empty()) {
    std::fprintf(stderr, "pngpack: %s: %s\n", in.c_str(), why.c_str());
    return 1;
  }
  if (half) {
    if (image.width < 2 || image.height < 2) {
      std::fprintf(stderr, "pngpack: %s: too small to halve\n", in.c_str());
      return 1;
    }
    image = Half(image);
  }
  if (Result<> written = PngEncoder::EncodeFile(out, image.width, image.height, image.rgba.data());
      !written) {
    std::fprintf(stderr, "pngpack: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
