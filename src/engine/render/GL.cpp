/*
 * Builds a shader program in two steps, compiling each stage and then linking them, with 0 as the
 * failure value throughout. CompileStage hands its message back through a string so that
 * BuildShaderProgram can log it with the program's name, and each early return first deletes what
 * was created before it.
 */
#include "engine/render/GL.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

GLuint CompileStage(GLenum kind, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {0};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildShaderProgram(const std::string& vertex, const std::string& fragment, const char* tag, const char* what) {
  std::string log;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, log);
  if (!vs) {
    Debug::LogError(tag, std::string(what) + " vertex shader does not compile: " + log);
    return 0;
  }
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    Debug::LogError(tag, std::string(what) + " fragment shader does not compile: " + log);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion and go away with the program, so releasing them
  // here covers both a good and a failed link.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {0};
    glGetProgramInfoLog(program, sizeof buf, nullptr, buf);
    Debug::LogError(tag, std::string(what) + " shader program does not link: " + buf);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine
