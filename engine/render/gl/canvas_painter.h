// Draws UI graphics: images (stretched, nine-sliced, filled, aspect-fitted) and text with
// alignment, outline and drop shadow, each inside a rectangle that may be moved, turned and
// scaled (a CanvasFrame). Everything goes through the sprite batch in call order (painter's
// order: later calls draw on top).
#pragma once

#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/canvas_frame.h"
#include "engine/render/frame_list.h"

namespace engine {

class GpuResourceCache;
class SpriteBatch;
class Texture;

class CanvasPainter {
 public:
  CanvasPainter(SpriteBatch& batch, GpuResourceCache& cache) : batch_(batch), cache_(cache) {}

  // Starts a run drawn with `matrix` (pixels to clip space for an overlay canvas, the
  // camera's view-projection for a world-space one).
  void Begin(const glm::mat4& matrix, bool depthTest);
  // Pixels of a `width` x `height` screen, origin bottom-left.
  static glm::mat4 ScreenMatrix(int width, int height);

  // `texture` may be null (a plain colour).
  void Image(const CanvasFrame& frame, const Texture* texture, const glm::vec4& color,
             const CanvasImageStyle& style = {});
  void Text(const CanvasFrame& frame, std::string_view text, const CanvasTextStyle& style);

 private:
  void Quad(const CanvasFrame& frame, const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
            const glm::vec2& uvMax, const glm::vec4& color, const glm::vec4& outline = glm::vec4(0), float mode = 0,
            float edge = 0.5f);
  SpriteBatch& batch_;
  GpuResourceCache& cache_;
};

}  // namespace engine
