#pragma once
#include <epoxy/gl.h>

namespace ash {

// An offscreen framebuffer with a colour texture and, by Depth, no depth, a depth
// renderbuffer, or a depth texture that a later pass samples (depth of field).
struct GlTarget {
  enum class Depth { None, Buffer, Texture };
  GLuint fbo = 0, color = 0, depth = 0, depthBuffer = 0;
  int w = 0, h = 0;

  // (Re)creates it when the size changed; leaves it bound.
  void Ensure(int width, int height, Depth depthKind);
  void Release();
};

}  // namespace ash
