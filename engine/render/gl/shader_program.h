// A linked GLSL ES 3.00 program (one shader dialect for GLES 3.0 and WebGL2). Needs a current
// GL context for its whole life.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/gl/gl_headers.h"

namespace engine {

class ShaderProgram {
 public:
  // Now: compiles and links, then waits for the result. Later: hands the sources to the
  // driver and returns at once (a driver that compiles in the background, as a browser's GPU
  // process does, works on them meanwhile); Finish() then waits for the result. Use nothing
  // of the program before it is finished.
  enum class Wait { Now, Later };
  // Throws EngineError carrying the driver's log when the program does not compile or link
  // (with Wait::Later, Finish() does). With the program binary cache on, a program linked
  // before is loaded from its binary instead (compiled from the sources after all when the
  // driver refuses the binary), and a program compiled here is stored in it.
  ShaderProgram(const char* vertexSource, const char* fragmentSource, const char* name, Wait wait = Wait::Now);
  ~ShaderProgram();
  // Waits for the compile and link; throws as the constructor does. Does nothing once done.
  void Finish();
  bool Finished() const { return finished_; }
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  GLuint Id() const { return program_; }
  // Whether the program came from the program binary cache (known once finished).
  bool FromBinary() const { return fromBinary_; }
  void Use() const { glUseProgram(program_); }
  // Uniform location, looked up once (-1 when the driver dropped it as unused).
  GLint Uniform(const char* name);

 private:
  void StartCompile(const char* vertexSource, const char* fragmentSource);
  void StoreBinary();
  void ReleaseShaders();

  GLuint program_ = 0;
  GLuint vertex_ = 0, fragment_ = 0;  // until finished
  bool finished_ = false;
  bool fromBinary_ = false;
  std::string name_;
  // With the program binary cache on: the entry's text; the sources are kept too while a
  // loaded binary may still be refused.
  std::string cacheKey_;
  std::string vertexSource_, fragmentSource_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
