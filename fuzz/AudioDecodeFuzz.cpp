// Sound files: each input is tried as WAV and as Ogg Vorbis.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ash::fuzz::Scratch();
  const std::vector<unsigned char> bytes(data, data + size);
  for (auto decode : {&ash::AudioClip::FromWav, &ash::AudioClip::FromOgg})
    if (auto clip = decode(bytes, "fuzz"))
      for (float s : (*clip)->samples())
        if (!(s >= -1 && s <= 1)) __builtin_trap();
  return 0;
}
