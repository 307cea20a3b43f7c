/*
 * Turns PNG bytes into RGBA pixels with libpng's simplified API. DecodeFile checks the file's
 * size, loads it whole and hands the bytes to Decode, which reads the header, checks the
 * dimensions, and only then allocates and decodes. Both clear the output first, so a failure
 * leaves it empty.
 */
#include "engine/core/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace ash {

std::string PngDecoder::Decode(const unsigned char* data, size_t size, Image& out) {
  out = {};
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return "not a PNG file";
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  auto reason = [&] {
    std::string why = image.message[0] ? image.message : "unreadable PNG data";
    png_image_free(&image);
    return why;
  };
  if (!png_image_begin_read_from_memory(&image, data, size)) return reason();
  if (image.width == 0 || image.height == 0 || image.width > png_uint_32(kMaxSide) ||
      image.height > png_uint_32(kMaxSide)) {
    std::string why = std::to_string(image.width) + "x" + std::to_string(image.height) +
                      " pixels is outside 1.." + std::to_string(kMaxSide) + " per side";
    png_image_free(&image);
    return why;
  }
  // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 2x3
  // pixels at 4 bytes each need 24.
  image.format = PNG_FORMAT_RGBA;
  Image decoded;
  decoded.width = int(image.width);
  decoded.height = int(image.height);
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, matching the buffer's size.
  if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) return reason();
  png_image_free(&image);
  out = std::move(decoded);
  return {};
}

std::string PngDecoder::DecodeFile(const std::string& path, Image& out) {
  out = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return "file not found";
  // A file far beyond what the largest image compresses to is refused unread.
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg returns -1 when the stream cannot report a position.
  if (size < 0) return "cannot read the file";
  if (size > std::streamoff(kMaxSide) * kMaxSide * 8) return "file too large for an image";
  in.seekg(0);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes.data(), bytes.size(), out);
}

}  // namespace ash
