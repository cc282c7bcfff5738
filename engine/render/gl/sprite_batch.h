// Collects textured quads (UI images, text glyphs, particles, world labels) into one dynamic
// vertex buffer and draws them in submission order, one draw call per run of quads that
// share a texture, a transform, a depth mode and a kind (plain colour, image or
// distance-field text, each its own program). Needs a current GL context.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/gl_headers.h"
#include "engine/render/gl/shader_program.h"

namespace engine {

struct SpriteVertex {
  float position[3];
  float uv[2];
  std::uint8_t color[4];
  std::uint8_t outline[4];
  float params[2];  // x: 0 image, 1 distance-field text; y: outline edge (0.5 = no outline)
};

class SpriteBatch {
 public:
  // `wait` as for ShaderProgram: with Later, Finish() before the first Flush.
  explicit SpriteBatch(ShaderProgram::Wait wait = ShaderProgram::Wait::Now);
  ~SpriteBatch();
  // Waits for the batch's programs (ShaderProgram::Finish).
  void Finish() {
    colorShader_.Finish();
    imageShader_.Finish();
    textShader_.Finish();
  }
  bool Finished() const { return imageShader_.Finished() && textShader_.Finished(); }
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // Starts a run of quads drawn with `matrix` (pixels-to-clip for the canvas, view-projection
  // in the world) and `texture`; `depthTest` for world sprites.
  void Begin(const glm::mat4& matrix, bool depthTest);
  // 0: the quads are their vertex colour alone (no texture is sampled).
  void SetTexture(GLuint texture);
  // Corners in the order bottom-left, bottom-right, top-right, top-left.
  void Quad(const glm::vec3 corners[4], const glm::vec2& uvMin, const glm::vec2& uvMax, const glm::vec4& color,
            const glm::vec4& outline = glm::vec4(0), float mode = 0, float outlineEdge = 0.5f);
  // Axis-aligned rectangle in the plane z = 0.
  void Rect(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
            const glm::vec4& color, const glm::vec4& outline = glm::vec4(0), float mode = 0, float outlineEdge = 0.5f);
  // Uploads and draws everything submitted since the last Flush; returns draw calls made.
  int Flush();
  std::size_t QuadCount() const { return vertices_.size() / 6; }

 private:
  struct Run {
    glm::mat4 matrix;
    GLuint texture;
    bool depthTest;
    bool text;  // distance-field text (the text program) rather than an image
    std::size_t first, count;  // vertices
  };
  void Split();

  ShaderProgram colorShader_, imageShader_, textShader_;
  GLuint vao_ = 0, buffer_ = 0;
  std::size_t capacity_ = 0;
  std::vector<SpriteVertex> vertices_;
  std::vector<Run> runs_;
  glm::mat4 matrix_{1};
  GLuint texture_ = 0;
  bool depthTest_ = false;
  bool text_ = false;
};

}  // namespace engine
