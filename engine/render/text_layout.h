// Lays text out in lines of glyph quads with a FontAtlas, and measures it, for the canvas
// labels, world labels and UI layout. Space is y up; sizes are in the caller's units (pixels
// on the canvas, metres in the world). Text is UTF-8; invalid bytes and glyphs the atlas does
// not hold show as the fallback glyph. '\n' breaks a line.
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/font_atlas.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };

struct TextLayoutOptions {
  float size = 32;  // lowest descender to highest ascender of one line
  TextAlignment alignment = TextAlignment::Center;
  TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
  float maxWidth = 0;  // > 0: wrap at spaces to stay within it (a longer word overflows)
  float lineSpacing = 1;  // multiplies the font's line height
};

struct TextQuad {
  glm::vec2 min{0}, max{0};
  glm::vec2 uvMin{0}, uvMax{0};
};

struct TextLayoutResult {
  std::vector<TextQuad> quads;  // spaces make none
  glm::vec2 size{0};  // widest line, height of all lines
  int lineCount = 0;
};

class TextLayout {
 public:
  // Width of the widest line (no wrapping) at `size`.
  static float MeasureWidth(const FontAtlas& font, std::string_view text, float size);
  // Size of the laid-out block (wrapping by options.maxWidth).
  static glm::vec2 Measure(const FontAtlas& font, std::string_view text, const TextLayoutOptions& options);
  // Quads placed inside the box [boxMin, boxMax] by the alignments (a block larger than the
  // box overflows it around the aligned edge).
  static TextLayoutResult Layout(const FontAtlas& font, std::string_view text, const TextLayoutOptions& options,
                                 const glm::vec2& boxMin, const glm::vec2& boxMax);

  // UTF-8 to code points; a malformed sequence yields U+FFFD and resynchronises.
  static std::vector<char32_t> DecodeUtf8(std::string_view text);
};

}  // namespace engine
