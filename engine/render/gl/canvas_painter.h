// Draws screen-space UI in pixels (origin bottom-left, y up): images, optionally nine-sliced,
// and text in a rectangle with alignment, outline and drop shadow. Everything goes through
// the sprite batch in call order (painter's order: later calls draw on top).
#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/text_layout.h"

namespace engine {

class GpuResourceCache;
class SpriteBatch;
class Texture;

struct CanvasTextStyle {
  float size = 32;
  glm::vec4 color{0.13f, 0.16f, 0.32f, 1};
  TextAlignment alignment = TextAlignment::Center;
  TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
  bool wrap = false;  // wrap at spaces within the rectangle's width
  // Outline as a share of the size (0 for none; capped by the font).
  float outlineWidth = 0;
  glm::vec4 outlineColor{0.13f, 0.16f, 0.32f, 1};
  // Drop shadow offset in pixels (zero for none), drawn under the text in shadowColor.
  glm::vec2 shadowOffset{0};
  glm::vec4 shadowColor{0.13f, 0.16f, 0.32f, 0.45f};
};

class CanvasPainter {
 public:
  CanvasPainter(SpriteBatch& batch, GpuResourceCache& cache) : batch_(batch), cache_(cache) {}

  // Starts a canvas of `width` x `height` pixels.
  void Begin(int width, int height);
  // `texture` may be null (a plain colour). `sliced` uses the texture's sliceBorder.
  void Image(const glm::vec2& min, const glm::vec2& max, const Texture* texture, const glm::vec4& color,
             bool sliced = false, float borderScale = 1);
  void Text(const glm::vec2& min, const glm::vec2& max, std::string_view text, const CanvasTextStyle& style);

 private:
  void Glyphs(const TextLayoutResult& layout, const glm::vec2& offset, const glm::vec4& color,
              const glm::vec4& outline, float edge);
  SpriteBatch& batch_;
  GpuResourceCache& cache_;
};

}  // namespace engine
