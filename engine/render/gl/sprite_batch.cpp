#include "engine/render/gl/sprite_batch.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aParams;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Plain colours, textured images and text are three programs, not one with branches: a
// software rasteriser runs every side of a per-pixel branch, and the full-screen dimming
// layer and the panels would pay for the text's distance-field work (and a plain colour for
// a texture fetch). Runs split where the kind changes; a run without a texture is a plain
// colour.
const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Images read the text's inputs too (the outline and the parameters, times a uniform that is
// never set and so stays 0: the same picture). A software rasteriser compiles the code that
// sets up a triangle's inputs once for each layout of fragment inputs, at the first draw with
// it, and never keeps it across runs (about 5 ms each on Mesa's llvmpipe, on the first
// frame's path); images, text and textured meshes share one layout, so one such compile, for
// a few interpolated values more per image pixel.
const char* kImageFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform float uLayoutZero;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;
out vec4 outColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  if (c.a < 0.003 + uLayoutZero * (dot(vOutline, vec4(1.0)) + vParams.y)) discard;
  outColor = c;
}
)";

// Text reads a distance field: 0.5 on the glyph's edge; the outline is the band between
// vParams.y and 0.5, antialiased over one screen pixel.
const char* kTextFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;
out vec4 outColor;
void main() {
  float d = texture(uTexture, vUv).r;
  float w = max(fwidth(d) * 0.75, 0.01);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  vec4 c;
  if (vParams.y < 0.499) {
    float shape = smoothstep(vParams.y - w, vParams.y + w, d);
    vec4 mixed = mix(vOutline, vColor, fill);
    c = vec4(mixed.rgb, mixed.a * shape);
  } else {
    c = vec4(vColor.rgb, vColor.a * fill);
  }
  if (c.a < 0.003) discard;
  outColor = c;
}
)";

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); }

}  // namespace

SpriteBatch::SpriteBatch(ShaderProgram::Wait wait)
    : colorShader_(kVertex, kColorFragment, "sprite colour", wait),
      imageShader_(kVertex, kImageFragment, "sprite image", wait),
      textShader_(kVertex, kTextFragment, "sprite text", wait) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = GLsizei(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, params)));
  glBindVertexArray(0);
}

SpriteBatch::~SpriteBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void SpriteBatch::Split() {
  if (!runs_.empty() && runs_.back().count == 0) {
    runs_.back() = {matrix_, texture_, depthTest_, text_, vertices_.size(), 0};
    return;
  }
  runs_.push_back({matrix_, texture_, depthTest_, text_, vertices_.size(), 0});
}

void SpriteBatch::Begin(const glm::mat4& matrix, bool depthTest) {
  if (!runs_.empty() && runs_.back().matrix == matrix && runs_.back().depthTest == depthTest) return;
  matrix_ = matrix;
  depthTest_ = depthTest;
  Split();
}

void SpriteBatch::SetTexture(GLuint texture) {
  if (texture == texture_ && !runs_.empty()) return;
  texture_ = texture;
  Split();
}

void SpriteBatch::Quad(const glm::vec3 corners[4], const glm::vec2& uvMin, const glm::vec2& uvMax,
                       const glm::vec4& color, const glm::vec4& outline, float mode, float outlineEdge) {
  const bool text = mode >= 0.5f;
  if (runs_.empty() || runs_.back().text != text) {
    text_ = text;
    Split();
  }
  const glm::vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
  auto vertex = [&](int i) {
    SpriteVertex v;
    v.position[0] = corners[i].x, v.position[1] = corners[i].y, v.position[2] = corners[i].z;
    v.uv[0] = uv[i].x, v.uv[1] = uv[i].y;
    for (int k = 0; k < 4; ++k) v.color[k] = ToByte(color[k]), v.outline[k] = ToByte(outline[k]);
    v.params[0] = mode, v.params[1] = outlineEdge;
    vertices_.push_back(v);
  };
  for (int i : {0, 1, 2, 0, 2, 3}) vertex(i);
  runs_.back().count += 6;
}

void SpriteBatch::Rect(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                       const glm::vec4& color, const glm::vec4& outline, float mode, float outlineEdge) {
  const glm::vec3 corners[4] = {{min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0}};
  Quad(corners, uvMin, uvMax, color, outline, mode, outlineEdge);
}

int SpriteBatch::Flush() {
  int calls = 0;
  if (!vertices_.empty()) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = vertices_.size() * sizeof(SpriteVertex);
    if (bytes > capacity_) {
      capacity_ = bytes * 2;
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    ShaderProgram* bound = nullptr;
    for (const Run& run : runs_) {
      if (run.count == 0) continue;
      ShaderProgram& shader = run.text ? textShader_ : run.texture ? imageShader_ : colorShader_;
      if (&shader != bound) {
        shader.Use();
        if (&shader != &colorShader_) glUniform1i(shader.Uniform("uTexture"), 0);
        bound = &shader;
      }
      if (run.depthTest) glEnable(GL_DEPTH_TEST);
      else glDisable(GL_DEPTH_TEST);
      glUniformMatrix4fv(shader.Uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(run.matrix));
      if (run.texture) glBindTexture(GL_TEXTURE_2D, run.texture);
      glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
      ++calls;
    }
    glBindVertexArray(0);
  }
  vertices_.clear();
  runs_.clear();
  return calls;
}

}  // namespace engine
