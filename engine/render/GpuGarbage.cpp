#include "engine/render/GpuGarbage.h"

#include <mutex>

namespace ash {

namespace {
std::mutex gMutex;
std::vector<uint32_t> gTextures, gBuffers, gArrays;
}  // namespace

void GpuGarbage::DeleteTexture(uint32_t h) {
  std::lock_guard lock(gMutex);
  gTextures.push_back(h);
}
void GpuGarbage::DeleteBuffer(uint32_t h) {
  std::lock_guard lock(gMutex);
  gBuffers.push_back(h);
}
void GpuGarbage::DeleteVertexArray(uint32_t h) {
  std::lock_guard lock(gMutex);
  gArrays.push_back(h);
}
void GpuGarbage::Take(std::vector<uint32_t>& t, std::vector<uint32_t>& b, std::vector<uint32_t>& a) {
  std::lock_guard lock(gMutex);
  t.swap(gTextures);
  b.swap(gBuffers);
  a.swap(gArrays);
  gTextures.clear();
  gBuffers.clear();
  gArrays.clear();
}

}  // namespace ash
