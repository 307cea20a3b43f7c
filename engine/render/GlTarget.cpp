/*
 * Creates and frees a framebuffer and its attachments as one set, with a GL context current.
 * Ensure keeps the set while the size holds, and otherwise releases all of it before building
 * anew.
 */
#include "engine/render/GlTarget.h"

namespace ash {

namespace {

// Screen-sized attachments: no mipmaps, no wrapping at the edges.
void SetAttachmentSampling(GLint filter) {
  // The default minifying filter expects mipmaps; with only level 0 present, the texture would be
  // incomplete when sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// With the size unchanged it returns before any GL call, so the binding stays as it was and
// depthKind is not looked at.
void GlTarget::Ensure(int width, int height, Depth depthKind) {
  if (fbo && w == width && h == height) return;
  Release();
  w = width, h = height;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetAttachmentSampling(GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (depthKind == Depth::Buffer) {
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  } else if (depthKind == Depth::Texture) {
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Blending neighbouring depths would give a depth that lies on neither surface.
    SetAttachmentSampling(GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  }
}

void GlTarget::Release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteTextures(1, &depth);
  if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
  // Zeroed handles make a second Release harmless and make Ensure rebuild even at the same size.
  fbo = color = depth = depthBuffer = 0;
}

}  // namespace ash
