/*
 * Turns canvas images and text into quads for the sprite batch. Image and Text work out rectangles
 * in the frame's own flat coordinates, and Quad maps their corners into the canvas's space, so
 * turned or scaled frames need no special care. Begin sets the matrix for what follows, and each
 * draw sets its texture before it adds quads.
 */
#include "engine/render/gl/canvas_painter.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/font_atlas.h"
#include "engine/render/gl/gpu_resource_cache.h"
#include "engine/render/gl/sprite_batch.h"
#include "engine/render/nine_slice.h"
#include "engine/render/texture.h"

namespace engine {

glm::mat4 CanvasPainter::ScreenMatrix(int width, int height) {
  return glm::ortho(0.0f, float(std::max(width, 1)), 0.0f, float(std::max(height, 1)));
}

void CanvasPainter::Begin(const glm::mat4& matrix, bool depthTest) { batch_.Begin(matrix, depthTest); }

void CanvasPainter::Quad(const CanvasFrame& frame, const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
                         const glm::vec2& uvMax, const glm::vec4& color, const glm::vec4& outline, float mode,
                         float edge) {
  const glm::vec3 corners[4] = {frame.Map(min), frame.Map({max.x, min.y}), frame.Map(max), frame.Map({min.x, max.y})};
  batch_.Quad(corners, uvMin, uvMax, color, outline, mode, edge);
}

void CanvasPainter::Image(const CanvasFrame& frame, const Texture* texture, const glm::vec4& color,
                          const CanvasImageStyle& style) {
  // Written as !(x > 0) so that a NaN size is rejected along with zero and negative ones; this
  // also keeps the aspect division below from dividing by zero.
  if (color.a <= 0 || !(frame.size.x > 0) || !(frame.size.y > 0)) return;
  batch_.SetTexture(texture ? cache_.Texture(*texture) : 0);
  const glm::vec2 textureSize = texture ? glm::vec2(texture->Width(), texture->Height()) : glm::vec2(1);
  switch (style.mode) {
    case CanvasImageMode::Sliced: {
      glm::vec4 border = style.border;
      if (border == glm::vec4(0) && texture) border = texture->sliceBorder;
      if (!texture) border = glm::vec4(0);
      for (const SliceQuad& q : NineSlice::Build(glm::vec2(0), frame.size, textureSize, border))
        Quad(frame, q.min, q.max, q.uvMin, q.uvMax, color);
      break;
    }
    case CanvasImageMode::Filled: {
      const float fill = std::clamp(style.fillAmount, 0.0f, 1.0f);
      // Width and u are cut by the same share, so the picture is cropped, not squeezed: a fill of
      // 0.25 on a 200 wide frame draws 50 units with u from 0 to 0.25.
      if (fill > 0) Quad(frame, glm::vec2(0), {frame.size.x * fill, frame.size.y}, glm::vec2(0), {fill, 1}, color);
      break;
    }
    case CanvasImageMode::Simple: {
      glm::vec2 min(0), max = frame.size;
      if (style.preserveAspect && texture) {
        const float aspect = textureSize.x / textureSize.y;
        glm::vec2 fitted = frame.size;
        // A frame wider than the texture is limited by its height, otherwise by its width. A
        // square texture in a 200 x 100 frame becomes 100 x 100, centred from x 50 to 150.
        if (frame.size.x / frame.size.y > aspect) fitted.x = frame.size.y * aspect;
        else fitted.y = frame.size.x / aspect;
        min = (frame.size - fitted) * 0.5f;
        max = min + fitted;
      }
      Quad(frame, min, max, glm::vec2(0), glm::vec2(1), color);
      break;
    }
  }
}

void CanvasPainter::Text(const CanvasFrame& frame, std::string_view text, const CanvasTextStyle& style) {
  if (text.empty() || !(style.size > 0) || style.color.a <= 0) return;
  const FontAtlas& font = FontAtlas::Default();
  TextLayoutOptions options;
  options.size = style.size;
  options.alignment = style.alignment;
  options.verticalAlignment = style.verticalAlignment;
  options.lineSpacing = style.lineSpacing;
  // Zero stands for no wrapping, so a wrapped label in a frame of no width gets at least 1 and
  // does not turn into an unwrapped one.
  options.maxWidth = style.wrap ? std::max(frame.size.x, 1.0f) : 0;
  const TextLayoutResult layout = TextLayout::Layout(font, text, options, glm::vec2(0), frame.size);
  const float outline = std::clamp(style.outlineWidth, 0.0f, font.MaxOutline());
  const float edge = outline > 0 ? 0.5f - outline * font.DistanceValuePerUnit() : 0.5f;
  batch_.SetTexture(cache_.Texture(*font.AtlasTexture()));
  // All shadows go in before any glyph, so a letter's shadow cannot fall on top of its neighbour.
  // The shadow colour is passed as the outline colour too, which gives an outlined text a shadow
  // of one colour.
  if (style.shadowOffset != glm::vec2(0) && style.shadowColor.a > 0)
    for (const TextQuad& q : layout.quads)
      Quad(frame, q.min + style.shadowOffset, q.max + style.shadowOffset, q.uvMin, q.uvMax, style.shadowColor,
           style.shadowColor, 1, edge);
  for (const TextQuad& q : layout.quads) Quad(frame, q.min, q.max, q.uvMin, q.uvMax, style.color, style.outlineColor, 1, edge);
}

}  // namespace engine
