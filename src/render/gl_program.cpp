/*
 * Compiles a vertex and a fragment shader, links them and keeps only the linked program. When
 * compiling or linking fails, the error gets the given name, the stage and the first line of the
 * driver's log, and the GL objects made so far are deleted.
 */
#include "render/gl_program.h"

#include <array>

namespace axle {

namespace {

std::string firstLine(const char* log) {
  std::string s(log);
  if (auto nl = s.find('\n'); nl != std::string::npos) s.resize(nl);
  return s;
}

GLuint compile(GLenum kind, const char* source, const char* name, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  // ES has no default float precision in fragment shaders; the desktop accepts the line and
  // ignores it.
  const char* parts[] = {glslVersionLine(), "\nprecision highp float;\n", source};
  // The version line must come first and has no line break of its own, so the second part opens
  // with one. Null lengths mean each part is zero-terminated.
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  std::array<char, 1024> log{};
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
          " shader: " + firstLine(log.data());
  glDeleteShader(shader);
  return 0;
}

}  // namespace

const char* glslVersionLine() {
#ifdef __EMSCRIPTEN__
  return "#version 300 es";
#else
  return "#version 330 core";
#endif
}

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // An attached shader is only marked for deletion here; GL frees it once the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok) return true;
  std::array<char, 1024> log{};
  glGetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string(name) + " program: " + firstLine(log.data());
  glDeleteProgram(program_);
  // Back to 0, so that id() names no dead program and the destructor does not delete it again.
  program_ = 0;
  return false;
}

}  // namespace axle
