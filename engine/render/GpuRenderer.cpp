#include "engine/render/GpuRenderer.h"

#include <epoxy/gl.h>

#include "engine/render/Renderer.h"

namespace ash {

namespace {
class GlRenderer : public GpuRenderer {
 public:
  void RenderFrame(World&, Renderer&, int width, int height, FrameStats&, const std::string&) override {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  std::vector<uint8_t> ReadPixels(int width, int height) override {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
};
}  // namespace

GpuRenderer* GpuRenderer::Create(std::string* error) {
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is needed";
    return nullptr;
  }
  return new GlRenderer();
}

}  // namespace ash
