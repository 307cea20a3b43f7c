#pragma once
#include <cstdint>
#include <vector>

namespace ash {

// GPU objects freed by asset destructors are queued here and deleted by the
// renderer while its context is current, so destructors never call GL.
struct GpuGarbage {
  static void DeleteTexture(uint32_t handle, uint64_t generation);
  static void DeleteBuffer(uint32_t handle, uint64_t generation);
  static void DeleteVertexArray(uint32_t handle, uint64_t generation);
  // Handles belong to one context; a new context starts a new generation and
  // handles of older ones are neither used nor freed.
  static uint64_t Generation();
  static void NewGeneration();
  // Takes the queued handles (renderer only).
  static void Take(std::vector<uint32_t>& textures, std::vector<uint32_t>& buffers,
                   std::vector<uint32_t>& arrays);
};

}  // namespace ash
