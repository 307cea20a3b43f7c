#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace ash {

// RGBA8 pixels to a PNG through libpng, as small as it can be without changing
// a pixel: an opaque picture leaves its alpha out, zlib works at its best
// level, and each of a few filter choices is tried, the smallest kept.
class PngEncoder {
 public:
  // rgba: width * height pixels, rows from the top down [Limit:
  // sides 1..65535].
  static Result<std::vector<uint8_t>> Encode(int width, int height, const uint8_t* rgba);
  static Result<> EncodeFile(const std::string& path, int width, int height, const uint8_t* rgba);
};

}  // namespace ash
