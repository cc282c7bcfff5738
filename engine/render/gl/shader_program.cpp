#include "engine/render/gl/shader_program.h"

#include <vector>

#include "engine/core/engine_error.h"
#include "engine/render/gl/program_binary_cache.h"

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
  program_ = glCreateProgram();
#ifndef __EMSCRIPTEN__
  if (ProgramBinaryCache::Enabled()) {
    cacheKey_ = ProgramBinaryCache::KeyText(vertexSource, fragmentSource);
    if (auto binary = ProgramBinaryCache::Load(cacheKey_)) {
      glProgramBinary(program_, binary->format, binary->bytes.data(), GLsizei(binary->bytes.size()));
      fromBinary_ = true;
      vertexSource_ = vertexSource;
      fragmentSource_ = fragmentSource;
    } else {
      glProgramParameteri(program_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
  }
#endif
  if (!fromBinary_) StartCompile(vertexSource, fragmentSource);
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

void ShaderProgram::StartCompile(const char* vertexSource, const char* fragmentSource) {
  vertex_ = Start(GL_VERTEX_SHADER, vertexSource);
  fragment_ = Start(GL_FRAGMENT_SHADER, fragmentSource);
  glAttachShader(program_, vertex_);
  glAttachShader(program_, fragment_);
  glLinkProgram(program_);
}

void ShaderProgram::Finish() {
  if (finished_) return;
  finished_ = true;
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (fromBinary_) {
    if (ok != GL_TRUE) {
      // A binary the driver refuses (another driver build, a damaged file): the sources
      // after all, and a fresh entry for next time.
      fromBinary_ = false;
      // A format the driver does not know is also an error of the call; it is answered here.
      while (glGetError() != GL_NO_ERROR) {
      }
      StartCompile(vertexSource_.c_str(), fragmentSource_.c_str());
      glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    }
    vertexSource_.clear();
    vertexSource_.shrink_to_fit();
    fragmentSource_.clear();
    fragmentSource_.shrink_to_fit();
  }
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
  if (!fromBinary_ && !cacheKey_.empty()) StoreBinary();
  cacheKey_.clear();
  cacheKey_.shrink_to_fit();
}

void ShaderProgram::StoreBinary() {
#ifndef __EMSCRIPTEN__
  GLint length = 0;
  glGetProgramiv(program_, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  ProgramBinaryCache::Binary binary;
  binary.bytes.resize(std::size_t(length));
  GLsizei written = 0;
  glGetProgramBinary(program_, length, &written, &binary.format, binary.bytes.data());
  if (written <= 0) return;
  binary.bytes.resize(std::size_t(written));
  ProgramBinaryCache::Store(cacheKey_, binary);
#endif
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
