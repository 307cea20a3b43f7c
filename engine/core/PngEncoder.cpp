/*
 * Compresses RGBA pixels into PNG bytes in memory, and optionally writes them to a file. Encode
 * drops the alpha channel when it carries nothing, lays out row pointers, and runs EncodeRows once
 * per filter choice, keeping the shorter output. A Sink travels through libpng's callbacks to
 * collect either the bytes or the error text of one run.
 */
#include "engine/core/PngEncoder.h"

#include <png.h>

#include <cstdio>

namespace ash {

namespace {

struct Sink {
  std::vector<uint8_t> bytes;
  std::string error;
};

// libpng requires that an error handler never return, so this jumps back to the setjmp in
// EncodeRows after saving the message.
void OnError(png_structp png, png_const_charp message) {
  static_cast<Sink*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}
void OnWrite(png_structp png, png_bytep data, size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + size);
}
// The bytes go into a vector, so there is nothing to flush.
void OnFlush(png_structp) {}

// One encoding with one filter choice; rows are already in the file's layout.
// Plain data only past setjmp: libpng leaves by longjmp on an error.
bool EncodeRows(Sink& sink, int width, int height, bool alpha, const png_bytep* rows, int filters) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 when first called and nonzero after OnError jumps, so this one branch frees
  // the structs for a failed creation and for any later libpng error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, OnWrite, OnFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::vector<uint8_t>> PngEncoder::Encode(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
    return Fail(std::to_string(width) + "x" + std::to_string(height) + " pixels is no picture to write");
  const size_t pixels = size_t(width) * size_t(height);
  bool opaque = true;
  // The scan stops at the first pixel whose alpha is not 255.
  for (size_t i = 0; i < pixels && opaque; ++i) opaque = rgba[4 * i + 3] == 255;
  std::vector<uint8_t> rgb;
  const uint8_t* data = rgba;
  if (opaque) {
    rgb.resize(3 * pixels);
    for (size_t i = 0; i < pixels; ++i)
      for (int c = 0; c < 3; ++c) rgb[3 * i + size_t(c)] = rgba[4 * i + size_t(c)];
    data = rgb.data();
  }
  // Rows point into rgb or the caller's buffer, so both must outlive the encoding loop. An opaque
  // picture 100 pixels wide has a stride of 300 bytes, otherwise 400.
  const size_t stride = size_t(width) * (opaque ? 3 : 4);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(data + y * stride);
  // Each row's own filter wins on rendered scenes and their grain, no filter at
  // all on flat widgets and drawings (a single filter for every row never beat
  // both).
  const int choices[] = {PNG_ALL_FILTERS, PNG_FILTER_NONE};
  std::vector<uint8_t> best;
  for (int filters : choices) {
    // A fresh Sink for each run keeps one attempt's bytes out of the next.
    Sink sink;
    if (!EncodeRows(sink, width, height, !opaque, rows.data(), filters)) return Fail("libpng: " + sink.error);
    if (best.empty() || sink.bytes.size() < best.size()) best = std::move(sink.bytes);
  }
  return best;
}

Result<> PngEncoder::EncodeFile(const std::string& path, int width, int height, const uint8_t* rgba) {
  Result<std::vector<uint8_t>> png = Encode(width, height, rgba);
  // Encoding comes before fopen, whose "wb" mode truncates, so a failed encoding leaves an
  // existing file as it was.
  if (!png) return Fail(png.error());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Fail("cannot write " + path);
  const bool written = std::fwrite(png->data(), 1, png->size(), f) == png->size();
  // fclose runs even after a short write, and its own result counts because buffered bytes may
  // only reach the disk there.
  if (std::fclose(f) != 0 || !written) return Fail("cannot write " + path);
  return Ok();
}

}  // namespace ash
