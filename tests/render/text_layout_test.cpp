#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/core/engine_error.h"
#include "engine/render/embedded_font.h"
#include "engine/render/font_atlas.h"
#include "engine/render/text_layout.h"

namespace {

using engine::FontAtlas;
using engine::TextAlignment;
using engine::TextLayout;
using engine::TextLayoutOptions;
using engine::TextVerticalAlignment;

const FontAtlas& Font() { return FontAtlas::Default(); }

TEST(EmbeddedFont, IsATrueTypeFontInsideTheProgram) {
  const auto bytes = engine::EmbeddedFontData();
  ASSERT_GT(bytes.size(), 10000u);
  // sfnt version 1.0 of a TrueType outline font.
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 0x00);
  EXPECT_EQ(bytes[3], 0x00);
}

TEST(FontAtlas, RefusesBytesThatAreNotAFont) {
  const std::vector<std::uint8_t> junk(64, 7);
  EXPECT_THROW(FontAtlas(std::span<const std::uint8_t>(junk)), engine::EngineError);
  EXPECT_THROW(FontAtlas(std::span<const std::uint8_t>()), engine::EngineError);
}

TEST(FontAtlas, MetricsAreInUnitsOfTheTextSize) {
  EXPECT_NEAR(Font().Ascent() - Font().Descent(), 1.0f, 1e-4f);
  EXPECT_GT(Font().Ascent(), 0.5f);
  EXPECT_LT(Font().Descent(), 0.0f);
  EXPECT_GE(Font().LineHeight(), 1.0f);
  EXPECT_GT(Font().MaxOutline(), 0.1f) << "numbers on the world need a thick outline";
}

TEST(FontAtlas, GlyphsAreDistanceFieldsInsideTheirAtlasCells) {
  const auto& atlas = *Font().AtlasTexture();
  ASSERT_EQ(atlas.Format(), engine::TextureFormat::R8);
  for (char32_t c : {U'0', U'8', U'$', U'M'}) {
    const engine::GlyphInfo& g = Font().Glyph(c);
    ASSERT_EQ(g.codepoint, c);
    const int x0 = int(g.uvMin.x * atlas.Width()), x1 = int(g.uvMax.x * atlas.Width()) - 1;
    const int y0 = int(g.uvMin.y * atlas.Height()), y1 = int(g.uvMax.y * atlas.Height()) - 1;
    ASSERT_GT(x1, x0);
    // The padding at the cell's corner lies outside the glyph (value below the 0.5 edge) ...
    EXPECT_LT(atlas.Texel(x0, y0).a, 0.2f);
    EXPECT_LT(atlas.Texel(x1, y1).a, 0.2f);
    // ... and some texel lies well inside it.
    float best = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) best = std::max(best, atlas.Texel(x, y).a);
    EXPECT_GT(best, 0.6f) << "glyph " << char(c);
  }
}

// The atlas computes its fields with its own culling; every byte must still be the one of
// stb's reference field for the same glyph, scale, padding and distance scale (a field that
// drifted would change how every text looks). Every glyph of the atlas, at the default bake
// and at a small, coarse one.
TEST(FontAtlas, FieldsAreByteForByteStbsDistanceFields) {
  const auto bytes = engine::EmbeddedFontData();
  stbtt_fontinfo info{};
  ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)));
  std::u32string all = U"\u00D7\u00B7\u2022\u2026\u20AC\u00A3\u00E9\u00B0";
  for (char32_t c = 33; c < 127; ++c) all += c;
  for (const auto& [bakeSize, padding] : {std::pair(48.0f, 8), std::pair(17.0f, 3)}) {
    const FontAtlas font(bytes, bakeSize, padding);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    for (char32_t c : all) {
      const engine::GlyphInfo& g = font.Glyph(c);
      ASSERT_EQ(g.codepoint, c);
      int w = 0, h = 0, xoff = 0, yoff = 0;
      unsigned char* expected =
          stbtt_GetGlyphSDF(&info, scale, g.glyphIndex, padding, 128, 128.0f / padding, &w, &h, &xoff, &yoff);
      ASSERT_NE(expected, nullptr) << "glyph " << std::uint32_t(c);
      const auto& atlas = *font.AtlasTexture();
      const int x0 = int(g.uvMin.x * atlas.Width() + 0.5f), y0 = int(g.uvMin.y * atlas.Height() + 0.5f);
      ASSERT_EQ(int(g.uvMax.x * atlas.Width() + 0.5f) - x0, w);
      ASSERT_EQ(int(g.uvMax.y * atlas.Height() + 0.5f) - y0, h);
      int differing = 0;
      for (int row = 0; row < h; ++row)  // the atlas runs bottom-up, stb's field top-down
        for (int x = 0; x < w; ++x)
          differing += atlas.Pixels()[std::size_t(y0 + h - 1 - row) * atlas.Width() + std::size_t(x0 + x)] !=
                       expected[row * w + x];
      stbtt_FreeSDF(expected, nullptr);
      EXPECT_EQ(differing, 0) << "glyph " << std::uint32_t(c) << " at " << bakeSize << " px";
    }
  }
}

TEST(FontAtlas, ABackgroundBakeGivesTheFieldsOfBakingOnFirstUse) {
  // Atlases of the same font: one computes each glyph's field when asked for it; one bakes
  // them all on threads and is waited for (some asked for before); one is asked for a glyph
  // at once, which stops its bake, and then for the rest.
  const auto bytes = engine::EmbeddedFontData();
  FontAtlas lazy(bytes), whole(bytes), stopped(bytes);
  std::u32string all = U"\u00D7\u00B7\u2022\u2026\u20AC\u00A3\u00E9\u00B0";  // the signs beyond ASCII
  for (char32_t c = 33; c < 127; ++c) all += c;
  for (char32_t c : all) lazy.Glyph(c);

  for (char32_t c : all.substr(0, all.size() / 2)) whole.Glyph(c);
  const std::uint64_t before = whole.AtlasTexture()->Version();
  whole.BakeAllInBackground();
  whole.BakeAllInBackground();  // a second start while one runs does nothing
  whole.FinishBackgroundBake();
  // Every field is there without asking for the rest, and the texture is due an upload.
  EXPECT_GT(whole.AtlasTexture()->Version(), before);
  EXPECT_EQ(whole.AtlasTexture()->Pixels(), lazy.AtlasTexture()->Pixels());
  // Nothing is left to bake: another start makes no thread and changes nothing.
  const std::uint64_t settled = whole.AtlasTexture()->Version();
  whole.BakeAllInBackground();
  EXPECT_EQ(whole.AtlasTexture()->Version(), settled);

  stopped.BakeAllInBackground();
  EXPECT_EQ(stopped.Glyph(U'M').uvMin, lazy.Glyph(U'M').uvMin);
  for (char32_t c : all) stopped.Glyph(c);
  EXPECT_EQ(stopped.AtlasTexture()->Pixels(), lazy.AtlasTexture()->Pixels());
}

TEST(FontAtlas, UnknownCodePointsFallBackToTheQuestionMark) {
  EXPECT_FALSE(Font().HasGlyph(U'\u4E2D'));
  EXPECT_EQ(Font().Glyph(U'\u4E2D').codepoint, U'?');
  EXPECT_FLOAT_EQ(TextLayout::MeasureWidth(Font(), "\xE4\xB8\xAD", 40), TextLayout::MeasureWidth(Font(), "?", 40));
}

TEST(TextLayout, WidthIsTheSumOfAdvancesAndKerningAndScalesWithSize) {
  const auto& a = Font().Glyph(U'A');
  const auto& v = Font().Glyph(U'V');
  const float expected = (a.advance + Font().Kerning(U'A', U'V') + v.advance) * 50;
  EXPECT_NEAR(TextLayout::MeasureWidth(Font(), "AV", 50), expected, 1e-3f);
  EXPECT_NEAR(TextLayout::MeasureWidth(Font(), "1,234", 64), 2 * TextLayout::MeasureWidth(Font(), "1,234", 32), 1e-3f);
  EXPECT_EQ(TextLayout::MeasureWidth(Font(), "", 32), 0);
  EXPECT_GT(TextLayout::MeasureWidth(Font(), "WWW", 32), TextLayout::MeasureWidth(Font(), "iii", 32));
  // A heavy face: digits are about half as wide as they are high.
  const float digit = TextLayout::MeasureWidth(Font(), "0", 100);
  EXPECT_GT(digit, 40);
  EXPECT_LT(digit, 75);
}

TEST(TextLayout, MeasuresTheWidestLineAndEveryLineHeight) {
  TextLayoutOptions o;
  o.size = 40;
  const glm::vec2 one = TextLayout::Measure(Font(), "$1000", o);
  EXPECT_NEAR(one.y, 40, 1e-3f);
  EXPECT_NEAR(one.x, TextLayout::MeasureWidth(Font(), "$1000", 40), 1e-3f);
  const glm::vec2 two = TextLayout::Measure(Font(), "LEVEL 3\n$1000", o);
  EXPECT_NEAR(two.y, 40 + Font().LineHeight() * 40, 1e-3f);
  EXPECT_NEAR(two.x, std::max(TextLayout::MeasureWidth(Font(), "LEVEL 3", 40), one.x), 1e-3f);
  EXPECT_NEAR(TextLayout::MeasureWidth(Font(), "LEVEL 3\n$1000", 40), two.x, 1e-3f);
}

TEST(TextLayout, WrapsAtSpacesWithinTheMaximumWidth) {
  TextLayoutOptions o;
  o.size = 30;
  const std::string text = "tap to play and merge the items";
  const float full = TextLayout::MeasureWidth(Font(), text, 30);
  o.maxWidth = full * 0.45f;
  const auto r = TextLayout::Layout(Font(), text, o, {0, 0}, {o.maxWidth, 200});
  EXPECT_GE(r.lineCount, 3);
  EXPECT_LE(r.size.x, o.maxWidth + 1e-3f);
  // A single word wider than the limit stays whole on its line.
  o.maxWidth = 10;
  const auto word = TextLayout::Layout(Font(), "INCOME", o, {0, 0}, {10, 10});
  EXPECT_EQ(word.lineCount, 1);
  EXPECT_GT(word.size.x, 10);
}

// The wrap is the greedy one: each line takes words while the line from its start to the
// glyph being placed measures within the limit, and each line is laid out exactly as that
// line alone would be. Checked against lines found by measuring every prefix, over limits
// from narrower than a word to wider than the text.
TEST(TextLayout, WrappedLinesAreTheGreedyLinesLaidOutAlone) {
  const std::string text = "Drag an item onto an equal one to merge them, then drop shoes on the runner's feet.";
  // Size 1: the layout compares widths in units of the size, and so does this reference.
  const float size = 1;
  TextLayoutOptions one;
  one.size = size;
  one.alignment = TextAlignment::Left;
  one.verticalAlignment = TextVerticalAlignment::Top;  // every line hangs from the box's top
  const float full = TextLayout::MeasureWidth(Font(), text, size);
  for (const float share : {0.05f, 0.13f, 0.2f, 0.31f, 0.5f, 0.77f, 1.01f}) {
    SCOPED_TRACE(share);
    const float limit = full * share;
    // The reference lines: a space-ended break wherever the prefix grows past the limit.
    std::vector<std::string> expected;
    std::size_t lineStart = 0, lastSpace = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') lastSpace = i;
      if (TextLayout::MeasureWidth(Font(), text.substr(lineStart, i + 1 - lineStart), size) > limit &&
          lastSpace != std::string::npos && lastSpace > lineStart) {
        expected.push_back(text.substr(lineStart, lastSpace - lineStart));
        lineStart = lastSpace + 1;
        lastSpace = std::string::npos;
      }
    }
    expected.push_back(text.substr(lineStart));

    TextLayoutOptions wrapped = one;
    wrapped.maxWidth = limit;
    const auto all = TextLayout::Layout(Font(), text, wrapped, {0, 0}, {limit, 1000});
    ASSERT_EQ(all.lineCount, int(expected.size()));
    float widest = 0;
    std::size_t quad = 0;
    const float lineStep = Font().LineHeight() * size;
    for (std::size_t line = 0; line < expected.size(); ++line) {
      const auto alone = TextLayout::Layout(Font(), expected[line], one, {0, 0}, {limit, 1000});
      widest = std::max(widest, alone.size.x);
      for (const auto& q : alone.quads) {
        ASSERT_LT(quad, all.quads.size());
        EXPECT_EQ(all.quads[quad].min.x, q.min.x) << expected[line];
        EXPECT_EQ(all.quads[quad].max.x, q.max.x) << expected[line];
        EXPECT_NEAR(all.quads[quad].min.y, q.min.y - lineStep * float(line), 1e-4f) << expected[line];
        ++quad;
      }
    }
    EXPECT_EQ(quad, all.quads.size());
    EXPECT_EQ(all.size.x, widest);
  }
}

struct AlignCase {
  TextAlignment h;
  TextVerticalAlignment v;
  float expectLeft;   // block's left edge in a box [100, 500] x [0, 200], text width w
  float expectTop;    // block's top edge (text height 40)
};

TEST(TextLayout, PlacesTheBlockByItsAlignments) {
  TextLayoutOptions o;
  o.size = 40;
  const std::string text = "1,234";
  const float w = TextLayout::MeasureWidth(Font(), text, 40);
  const AlignCase cases[] = {
      {TextAlignment::Left, TextVerticalAlignment::Top, 100, 200},
      {TextAlignment::Center, TextVerticalAlignment::Middle, 300 - w / 2, 120},
      {TextAlignment::Right, TextVerticalAlignment::Bottom, 500 - w, 40},
  };
  for (const AlignCase& c : cases) {
    o.alignment = c.h;
    o.verticalAlignment = c.v;
    const auto r = TextLayout::Layout(Font(), text, o, {100, 0}, {500, 200});
    ASSERT_EQ(r.quads.size(), 5u);
    // The first glyph's quad starts near the block's left edge (its bearing minus padding),
    // the last one ends near its right edge.
    const float pad = Font().MaxOutline() * 40 * 1.2f;
    EXPECT_NEAR(r.quads.front().min.x, c.expectLeft, pad) << int(c.h);
    EXPECT_NEAR(r.quads.back().max.x, c.expectLeft + w, pad) << int(c.h);
    // Digits stand on the baseline: top - ascent.
    const float baseline = c.expectTop - Font().Ascent() * 40;
    const float digitBottom = r.quads[0].min.y + (Font().MaxOutline() / 0.9f) * 40;  // padding below the ink
    EXPECT_NEAR(digitBottom, baseline, 2.5f) << int(c.v);
  }
}

TEST(TextLayout, SpacesAdvanceWithoutMakingQuads) {
  TextLayoutOptions o;
  o.size = 20;
  const auto r = TextLayout::Layout(Font(), "A B", o, {0, 0}, {100, 100});
  EXPECT_EQ(r.quads.size(), 2u);
  // Pen moves by A, the space and their kerning; quads sit at the same offset from the pen.
  const float pen = (Font().Glyph(U'A').advance + Font().Kerning(U'A', U' ') + Font().Glyph(U' ').advance +
                     Font().Kerning(U' ', U'B')) * 20;
  EXPECT_NEAR(r.quads[1].min.x - r.quads[0].min.x,
              pen + (Font().Glyph(U'B').quadMin.x - Font().Glyph(U'A').quadMin.x) * 20, 1e-3f);
  EXPECT_GT(Font().Glyph(U' ').advance, 0.1f);
}

TEST(TextLayout, DecodesUtf8AndReplacesMalformedBytes) {
  struct Case {
    std::string bytes;
    std::u32string expect;
  };
  const Case cases[] = {
      {"x5", U"x5"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC" "5", U"\u20AC5"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xFF" "a", U"\uFFFDa"},
      {"a\xC3", U"a\uFFFD"},              // truncated at the end
      {"\xC0\xAF", U"\uFFFD\uFFFD"},      // overlong slash
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // bad continuation resynchronises
  };
  for (const Case& c : cases) {
    const std::vector<char32_t> got = TextLayout::DecodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.expect) << c.bytes;
  }
}

TEST(TextLayout, NonPositiveSizeLaysOutNothing) {
  TextLayoutOptions o;
  o.size = 0;
  const auto r = TextLayout::Layout(Font(), "12", o, {0, 0}, {10, 10});
  EXPECT_TRUE(r.quads.empty());
  EXPECT_EQ(r.size, glm::vec2(0));
}

}  // namespace
