/*
 * Keeps three handle queues and a generation counter under one mutex, so handles can be queued on
 * one thread and taken on another. A handle from an older generation is dropped, since its number
 * may name a different object in the new context.
 */
#include "engine/render/GpuGarbage.h"

#include <mutex>

namespace ash {

namespace {
std::mutex gMutex;
std::vector<uint32_t> gTextures, gBuffers, gArrays;
uint64_t gGeneration = 1;
}  // namespace

void GpuGarbage::DeleteTexture(uint32_t h, uint64_t generation) {
  std::lock_guard lock(gMutex);
  if (generation != gGeneration) return;
  gTextures.push_back(h);
}
void GpuGarbage::DeleteBuffer(uint32_t h, uint64_t generation) {
  std::lock_guard lock(gMutex);
  if (generation != gGeneration) return;
  gBuffers.push_back(h);
}
void GpuGarbage::DeleteVertexArray(uint32_t h, uint64_t generation) {
  std::lock_guard lock(gMutex);
  if (generation != gGeneration) return;
  gArrays.push_back(h);
}
uint64_t GpuGarbage::Generation() {
  std::lock_guard lock(gMutex);
  return gGeneration;
}

void GpuGarbage::NewGeneration() {
  std::lock_guard lock(gMutex);
  // Counting up and clearing under one lock leaves no gap for an old handle to slip in.
  ++gGeneration;
  gTextures.clear();
  gBuffers.clear();
  gArrays.clear();
}

void GpuGarbage::Take(std::vector<uint32_t>& t, std::vector<uint32_t>& b, std::vector<uint32_t>& a) {
  std::lock_guard lock(gMutex);
  t.swap(gTextures);
  b.swap(gBuffers);
  a.swap(gArrays);
  // The swap left the caller's former contents here; they must not count as queued handles.
  gTextures.clear();
  gBuffers.clear();
  gArrays.clear();
}

}  // namespace ash
