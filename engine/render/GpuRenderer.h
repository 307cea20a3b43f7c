#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace ash {

class World;
class Renderer;
struct FrameStats;

// The GL side of the renderer: shaders, GPU copies of meshes and textures,
// off-screen targets and the passes of one frame. Exists only while a GL 3.3
// core context is current; uses nothing that OpenGL ES 3.0 lacks.
class GpuRenderer {
 public:
  // Fails when the context lacks what we need.
  static Result<std::unique_ptr<GpuRenderer>> Create();
  virtual ~GpuRenderer() = default;
  virtual void RenderFrame(World& world, Renderer& renderer, int width, int height, FrameStats& stats,
                           const std::string& overlay) = 0;
  virtual std::vector<uint8_t> ReadPixels(int width, int height) = 0;
};

}  // namespace ash
