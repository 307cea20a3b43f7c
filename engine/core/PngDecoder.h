#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ash {

// PNG files to RGBA8 pixels through libpng. Files are untrusted: width and height are
// checked against the cap from the header, before any pixel is decoded, and every
// failure carries libpng's reason.
class PngDecoder {
 public:
  static constexpr int kMaxSide = 4096;  // pixels, either side

  struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top of the picture down
  };

  // Returns the reason for a failure, empty on success.
  static std::string Decode(const unsigned char* data, size_t size, Image& out);
  // Reads and decodes a file by path.
  static std::string DecodeFile(const std::string& path, Image& out);
};

}  // namespace ash
