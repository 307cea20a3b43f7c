// Mesh files.
#include "engine/render/Mesh.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // LoadFile takes a path, so the input goes through a scratch file.
  std::string path = ash::fuzz::WriteScratch("mesh.json", data, size);
  (void)ash::Mesh::LoadFile(path);
  return 0;
}
