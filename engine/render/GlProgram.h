#pragma once
#include <epoxy/gl.h>

#include <string>

namespace ash {

// A linked GLSL program. Build prepends the version line and defines to both
// stages; on failure error says which stage and why.
struct GlProgram {
  GLuint id = 0;
  bool Build(const char* vs, const char* fs, std::string* error, const char* defines = "");
  GLint U(const char* name) const { return glGetUniformLocation(id, name); }
};

}  // namespace ash
