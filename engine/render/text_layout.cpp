/*
 * Turns UTF-8 text into glyph quads: bytes become code points, these are split into lines held as
 * index ranges, and each line is walked once more to place its glyphs. Line breaking works in
 * units of the font size, so the wrap width is divided by the size on the way in and widths are
 * multiplied by it on the way out. Measuring a block runs the full layout, so it agrees with what
 * is drawn.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

namespace engine {
namespace {

struct Line {
  std::size_t begin = 0, end = 0;  // code point range, without the breaking space or newline
  float width = 0;
};

// Kerning is added only between neighbours inside the range, so the space or newline that ended a
// line has no effect on its width. An empty range measures 0.
float Advance(const FontAtlas& font, const std::vector<char32_t>& cps, std::size_t begin, std::size_t end) {
  float w = 0;
  for (std::size_t i = begin; i < end; ++i) {
    w += font.Glyph(cps[i]).advance;
    if (i + 1 < end) w += font.Kerning(cps[i], cps[i + 1]);
  }
  return w;
}

// Greedy wrapping at spaces; widths in size units (maxWidth too).
std::vector<Line> BreakLines(const FontAtlas& font, const std::vector<char32_t>& cps, float maxWidth) {
  std::vector<Line> lines;
  std::size_t start = 0;
  // One pass per paragraph. Text ending in a newline gets a last, empty line, and empty text gives
  // one empty line.
  while (true) {
    std::size_t end = start;
    while (end < cps.size() && cps[end] != U'\n') ++end;
    // The paragraph [start, end).
    std::size_t lineStart = start;
    if (maxWidth > 0) {
      std::size_t lastSpace = std::string_view::npos;
      // Advance(font, cps, lineStart, i + 1), grown by one glyph a step: the same additions
      // in the same order, so the same float, without measuring the line again each step.
      float width = 0;
      for (std::size_t i = start; i < end; ++i) {
        if (cps[i] == U' ') lastSpace = i;
        width = i == lineStart ? font.Glyph(cps[i]).advance
                               : width + font.Kerning(cps[i - 1], cps[i]) + font.Glyph(cps[i]).advance;
        // Breaks only after the line has overflowed, going back to its last space; a space that
        // opens the line is passed over, since breaking there would add an empty line. With
        // advances of 1, no kerning and maxWidth 5, "aaa bb cc" reaches 6 at the second b, so
        // "aaa" is pushed and "bb" carries on with width 2; "bb cc" then measures exactly 5 and
        // stays whole.
        if (width > maxWidth && lastSpace != std::string_view::npos && lastSpace > lineStart) {
          lines.push_back({lineStart, lastSpace, Advance(font, cps, lineStart, lastSpace)});
          lineStart = lastSpace + 1;
          lastSpace = std::string_view::npos;
          width = Advance(font, cps, lineStart, i + 1);
        }
      }
    }
    // Pushed even when empty, so there is at least one line and Layout can subtract one from the
    // count.
    lines.push_back({lineStart, end, Advance(font, cps, lineStart, end)});
    if (end >= cps.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<char32_t> TextLayout::DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Tests that the last continuation byte exists before the loop reads any of them, so a
    // sequence cut off by the end of the text is malformed.
    bool ok = i + extra < n;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    for (int k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms and surrogates are malformed too.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Skips the lead byte alone, so a good character right after a broken sequence survives: E2
      // 82 41 gives U+FFFD twice, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

float TextLayout::MeasureWidth(const FontAtlas& font, std::string_view text, float size) {
  const std::vector<char32_t> cps = DecodeUtf8(text);
  float widest = 0;
  for (const Line& line : BreakLines(font, cps, 0)) widest = std::max(widest, line.width);
  return widest * size;
}

glm::vec2 TextLayout::Measure(const FontAtlas& font, std::string_view text, const TextLayoutOptions& options) {
  return Layout(font, text, options, glm::vec2(0), glm::vec2(0)).size;
}

TextLayoutResult TextLayout::Layout(const FontAtlas& font, std::string_view text, const TextLayoutOptions& options,
                                    const glm::vec2& boxMin, const glm::vec2& boxMax) {
  TextLayoutResult result;
  const float size = options.size;
  // Written as a negation so that NaN is turned away too; size is a divisor below.
  if (!(size > 0)) return result;
  const std::vector<char32_t> cps = DecodeUtf8(text);
  const std::vector<Line> lines = BreakLines(font, cps, options.maxWidth > 0 ? options.maxWidth / size : 0);
  const float lineHeight = font.LineHeight() * std::max(options.lineSpacing, 0.0f) * size;
  const float firstLine = (font.Ascent() - font.Descent()) * size;  // one line is exactly `size` high
  result.lineCount = static_cast<int>(lines.size());
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width * size);
  // The first line counts at full height and later ones by the line step: 32 high with a step of
  // 40, three lines take 32 + 2 * 40 = 112.
  const float height = firstLine + lineHeight * float(lines.size() - 1);
  result.size = {widest, height};

  float top = boxMax.y;
  switch (options.verticalAlignment) {
    case TextVerticalAlignment::Top: top = boxMax.y; break;
    // In a box from 0 to 100, a block 40 high gets top 70 and so reaches down to 30.
    case TextVerticalAlignment::Middle: top = (boxMin.y + boxMax.y) * 0.5f + height * 0.5f; break;
    case TextVerticalAlignment::Bottom: top = boxMin.y + height; break;
  }
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const float w = line.width * size;
    float x = boxMin.x;
    switch (options.alignment) {
      case TextAlignment::Left: x = boxMin.x; break;
      case TextAlignment::Center: x = (boxMin.x + boxMax.x) * 0.5f - w * 0.5f; break;
      case TextAlignment::Right: x = boxMax.x - w; break;
    }
    const float baseline = top - font.Ascent() * size - lineHeight * float(li);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const GlyphInfo& g = font.Glyph(cps[i]);
      // A glyph without a quad still moves the pen below.
      if (g.quadMax.x > g.quadMin.x) {
        TextQuad q;
        q.min = glm::vec2(x, baseline) + g.quadMin * size;
        q.max = glm::vec2(x, baseline) + g.quadMax * size;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        result.quads.push_back(q);
      }
      x += g.advance * size;
      // Must add up as Advance does, or centred and right-aligned lines would drift from the width
      // they were placed by.
      if (i + 1 < line.end) x += font.Kerning(cps[i], cps[i + 1]) * size;
    }
  }
  return result;
}

}  // namespace engine
