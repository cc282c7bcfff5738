#include "engine/render/gl/shader_program.h"

#include <vector>

#include "engine/core/engine_error.h"

namespace engine {
namespace {

GLuint Start(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Throws with the driver's log when `shader` did not compile.
void CheckCompiled(GLuint shader, GLenum stage, const std::string& name) {
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(std::size_t(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  throw EngineError("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                    " does not compile: " + log.data());
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource, const char* name, Wait wait)
    : name_(name) {
  // Nothing here asks the driver for a result, so nothing waits for it.
  vertex_ = Start(GL_VERTEX_SHADER, vertexSource);
  fragment_ = Start(GL_FRAGMENT_SHADER, fragmentSource);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex_);
  glAttachShader(program_, fragment_);
  glLinkProgram(program_);
  if (wait == Wait::Now) {
    try {
      Finish();
    } catch (...) {
      // The destructor does not run for a constructor that throws.
      if (program_) glDeleteProgram(program_);
      program_ = 0;
      throw;
    }
  }
}

void ShaderProgram::Finish() {
  if (finished_) return;
  finished_ = true;
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  try {
    // A shader that does not compile is the more telling error, so it is looked for first
    // (a failed link follows from it).
    if (ok != GL_TRUE) {
      CheckCompiled(vertex_, GL_VERTEX_SHADER, name_);
      CheckCompiled(fragment_, GL_FRAGMENT_SHADER, name_);
    }
  } catch (...) {
    ReleaseShaders();
    throw;
  }
  ReleaseShaders();
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(std::size_t(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    throw EngineError("shader " + name_ + " does not link: " + log.data());
  }
}

void ShaderProgram::ReleaseShaders() {
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
}

ShaderProgram::~ShaderProgram() {
  ReleaseShaders();
  if (program_) glDeleteProgram(program_);
}

GLint ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace engine
