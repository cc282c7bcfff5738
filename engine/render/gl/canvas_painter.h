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

#include "engine/render/text_layout.h"

namespace engine {

class GpuResourceCache;
class SpriteBatch;
class Texture;

// Maps a rectangle's local coordinates (0..size, y up) into the space being drawn (screen
// pixels for an overlay canvas, world units for a world-space one).
struct CanvasFrame {
  glm::vec3 origin{0};  // where local (0, 0) lands: the rectangle's bottom-left corner
  glm::vec3 xAxis{1, 0, 0}, yAxis{0, 1, 0};  // per local unit
  glm::vec2 size{0};

  // From corners bottom-left, top-left, top-right, bottom-right and the local size.
  static CanvasFrame FromCorners(const glm::vec3 corners[4], const glm::vec2& size);
  // An axis-aligned rectangle in the plane z = 0.
  static CanvasFrame Rect(const glm::vec2& min, const glm::vec2& max);
  glm::vec3 Map(const glm::vec2& local) const { return origin + xAxis * local.x + yAxis * local.y; }
};

enum class CanvasImageMode { Simple, Sliced, Filled };

struct CanvasImageStyle {
  CanvasImageMode mode = CanvasImageMode::Simple;
  glm::vec4 border{0};  // sliced margins in texels (zero: the texture's sliceBorder)
  float fillAmount = 1;  // filled: the shown share from the left
  bool preserveAspect = false;  // simple: fit the texture's aspect inside the rectangle
};

struct CanvasTextStyle {
  float size = 32;
  glm::vec4 color{0.13f, 0.16f, 0.32f, 1};
  TextAlignment alignment = TextAlignment::Center;
  TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
  bool wrap = false;  // wrap at spaces within the rectangle's width
  float lineSpacing = 1;
  // Outline as a share of the size (0 for none; capped by the font).
  float outlineWidth = 0;
  glm::vec4 outlineColor{0.13f, 0.16f, 0.32f, 1};
  // Drop shadow offset in local units (zero for none), drawn under the text.
  glm::vec2 shadowOffset{0};
  glm::vec4 shadowColor{0.13f, 0.16f, 0.32f, 0.45f};
};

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
