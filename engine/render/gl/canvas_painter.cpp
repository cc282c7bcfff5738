#include "engine/render/gl/canvas_painter.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/font_atlas.h"
#include "engine/render/gl/gpu_resource_cache.h"
#include "engine/render/gl/sprite_batch.h"
#include "engine/render/nine_slice.h"
#include "engine/render/texture.h"

namespace engine {

void CanvasPainter::Begin(int width, int height) {
  batch_.Begin(glm::ortho(0.0f, float(std::max(width, 1)), 0.0f, float(std::max(height, 1))), false);
}

void CanvasPainter::Image(const glm::vec2& min, const glm::vec2& max, const Texture* texture, const glm::vec4& color,
                          bool sliced, float borderScale) {
  if (color.a <= 0) return;
  batch_.SetTexture(texture ? cache_.Texture(*texture) : cache_.White());
  const glm::vec4 border = texture && sliced ? texture->sliceBorder : glm::vec4(0);
  const glm::vec2 size = texture ? glm::vec2(texture->Width(), texture->Height()) : glm::vec2(1);
  for (const SliceQuad& q : NineSlice::Build(min, max, size, border, borderScale))
    batch_.Rect(q.min, q.max, q.uvMin, q.uvMax, color);
}

void CanvasPainter::Glyphs(const TextLayoutResult& layout, const glm::vec2& offset, const glm::vec4& color,
                           const glm::vec4& outline, float edge) {
  for (const TextQuad& q : layout.quads) batch_.Rect(q.min + offset, q.max + offset, q.uvMin, q.uvMax, color, outline, 1, edge);
}

void CanvasPainter::Text(const glm::vec2& min, const glm::vec2& max, std::string_view text,
                         const CanvasTextStyle& style) {
  if (text.empty() || !(style.size > 0) || style.color.a <= 0) return;
  const FontAtlas& font = FontAtlas::Default();
  TextLayoutOptions options;
  options.size = style.size;
  options.alignment = style.alignment;
  options.verticalAlignment = style.verticalAlignment;
  options.maxWidth = style.wrap ? std::max(max.x - min.x, 1.0f) : 0;
  const TextLayoutResult layout = TextLayout::Layout(font, text, options, min, max);
  const float outline = std::clamp(style.outlineWidth, 0.0f, font.MaxOutline());
  const float edge = outline > 0 ? 0.5f - outline * font.DistanceValuePerUnit() : 0.5f;
  batch_.SetTexture(cache_.Texture(*font.AtlasTexture()));
  if (style.shadowOffset != glm::vec2(0) && style.shadowColor.a > 0)
    Glyphs(layout, style.shadowOffset, style.shadowColor, style.shadowColor, edge);
  Glyphs(layout, glm::vec2(0), style.color, style.outlineColor, edge);
}

}  // namespace engine
