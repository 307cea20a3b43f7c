#include "engine/render/GlProgram.h"

namespace ash {

namespace {

GLuint Compile(GLenum type, const char* body, const char* defines, std::string* error) {
  // The bodies are written for both; a phone's GLES context takes the ES version line.
  const char* version = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
  std::string src = std::string(version) + defines + body;
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool GlProgram::Build(const char* vs, const char* fs, std::string* error, const char* defines) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    return false;
  }
  return true;
}

}  // namespace ash
