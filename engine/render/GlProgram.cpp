/*
 * Compiles two shader bodies and links them into one program, which needs a current GL context.
 * Build owns the shader handles that Compile returns and frees them on success and failure alike.
 * After a failed link, id still names the program, and the caller has to delete it.
 */
#include "engine/render/GlProgram.h"

namespace ash {

namespace {

Result<GLuint> Compile(GLenum type, const char* body, const char* defines) {
  // The bodies are written for both; a phone's GLES context takes the ES version line.
  const char* version = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
  // GLSL wants the version line before anything else, and the defines must precede the body that
  // tests them.
  std::string src = std::string(version) + defines + body;
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    // Read before the delete below, which takes the log with it.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    return Fail(std::string("shader compile failed: ") + log);
  }
  return s;
}

}  // namespace

Result<> GlProgram::Build(const char* vs, const char* fs, const char* defines) {
  Result<GLuint> compiled = Compile(GL_VERTEX_SHADER, vs, defines);
  if (!compiled) return Fail(compiled.error());
  GLuint v = *compiled;
  compiled = Compile(GL_FRAGMENT_SHADER, fs, defines);
  if (!compiled) {
    glDeleteShader(v);
    return Fail(compiled.error());
  }
  GLuint f = *compiled;
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    return Fail(std::string("shader link failed: ") + log);
  }
  return Ok();
}

}  // namespace ash
