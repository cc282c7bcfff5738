// A linked GLSL ES 3.00 program (one shader dialect for GLES 3.0 and WebGL2). Needs a current
// GL context for its whole life.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/gl/gl_headers.h"

namespace engine {

class ShaderProgram {
 public:
  // Compiles and links; throws EngineError carrying the driver's log on failure.
  ShaderProgram(const char* vertexSource, const char* fragmentSource, const char* name);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  GLuint Id() const { return program_; }
  void Use() const { glUseProgram(program_); }
  // Uniform location, looked up once (-1 when the driver dropped it as unused).
  GLint Uniform(const char* name);

 private:
  GLuint program_ = 0;
  std::string name_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
