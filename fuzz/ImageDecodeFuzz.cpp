// Image files.
#include "engine/core/PngDecoder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ash::PngDecoder::Image image;
  // An empty string means success; the pixels must then fill the size exactly, 24 bytes for 2x3.
  if (ash::PngDecoder::Decode(data, size, image).empty() &&
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
    __builtin_trap();
  return 0;
}
