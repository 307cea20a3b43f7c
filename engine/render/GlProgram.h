#pragma once
#include <epoxy/gl.h>

#include <string>

#include "engine/core/Result.h"

namespace ash {

// A linked GLSL program. Build prepends the version line and defines to both
// stages; a failure says which stage and why.
struct GlProgram {
  GLuint id = 0;
  Result<> Build(const char* vs, const char* fs, const char* defines = "");
  GLint U(const char* name) const { return glGetUniformLocation(id, name); }
};

}  // namespace ash
