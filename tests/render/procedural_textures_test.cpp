/*
 * Checks the generated textures by sampling single texels where the pattern's colour is known, and
 * the byte rounding against a plain reference. Row 0 is the bottom of a texture. The last test
 * covers Texture itself: its byte count must fit its size and format, and replacing the pixels
 * raises its version.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine_error.h"
#include "engine/render/procedural_textures.h"

namespace {

using engine::ProceduralTextures;

// The default tolerance of 0.02 is about five byte steps (0.02 * 255 = 5.1), which leaves room for
// rounding to bytes.
void ExpectColor(const glm::vec4& got, const glm::vec4& want, float tol = 0.02f) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], tol) << "channel " << k;
}

// The texel byte must be std::lround's, every time: every channel of every made texture goes
// through it. Swept finely over [0, 1], around every half step, and outside the range.
TEST(ProceduralTextures, UnitToByteRoundsAsLroundDoes) {
  // Clamping comes first, so values outside the range end at 0 or 255; lround takes halves away
  // from zero.
  auto expected = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  // 256 samples per byte step, with both 0 and 1 included.
  for (int i = 0; i <= 255 * 256; ++i) {
    const float v = float(i) / (255 * 256);
    ASSERT_EQ(ProceduralTextures::UnitToByte(v), expected(v)) << v;
  }
  for (int k = 0; k < 255; ++k) {
    // The floats whose product with 255 lies at and next to k + 0.5.
    float v = (k + 0.5f) / 255;
    // Step back eight floats, so that the sixteen checked next straddle the rounding boundary.
    for (int step = 0; step < 8; ++step) v = std::nextafter(v, 0.0f);
    for (int step = 0; step < 16; ++step, v = std::nextafter(v, 1.0f))
      ASSERT_EQ(ProceduralTextures::UnitToByte(v), expected(v)) << v;
  }
  for (float v : {-1.0f, -0.0f, 1.0f, 1.5f, 1e9f, -1e9f}) EXPECT_EQ(ProceduralTextures::UnitToByte(v), expected(v)) << v;
  // NaN is checked apart from the reference: clamp passes it through, and lround has no defined
  // result for it.
  EXPECT_EQ(ProceduralTextures::UnitToByte(std::nanf("")), 0);
}

TEST(ProceduralTextures, StripesAlternateAlongV) {
  const glm::vec4 a(0.9f, 0.3f, 0.3f, 1), b(0.95f, 0.9f, 0.8f, 1);
  const auto t = ProceduralTextures::Stripes(64, 4, a, b, 0.05f);
  ASSERT_EQ(t->Width(), 64);
  // Period of 16 rows: a at its ends, b in its middle; constant along u.
  ExpectColor(t->Texel(10, 0), a);
  ExpectColor(t->Texel(10, 8), b);
  ExpectColor(t->Texel(10, 16), a);
  ExpectColor(t->Texel(50, 8), b);
  EXPECT_TRUE(t->repeat);
}

TEST(ProceduralTextures, CheckerAndGradient) {
  const glm::vec4 a(0.2f, 0.6f, 0.9f, 1), b(0.9f, 0.9f, 0.7f, 1);
  const auto c = ProceduralTextures::Checker(32, 4, a, b);
  ExpectColor(c->Texel(0, 0), a);
  // Cells are 32 / 4 = 8 texels wide, so one step along x changes the colour and a second along y
  // changes it back.
  ExpectColor(c->Texel(8, 0), b);
  ExpectColor(c->Texel(8, 8), a);
  const auto g = ProceduralTextures::Gradient(4, 32, a, b);
  ExpectColor(g->Texel(0, 0), a);
  ExpectColor(g->Texel(3, 31), b);
  EXPECT_FALSE(g->repeat);
}

TEST(ProceduralTextures, RoundedRectHasTransparentCornersAndNineSliceBorders) {
  engine::RoundedRectStyle style;
  style.size = 64;
  style.radius = 20;
  style.bevel = 6;
  const auto t = ProceduralTextures::RoundedRect(style);
  EXPECT_LT(t->Texel(0, 0).a, 0.01f);
  EXPECT_LT(t->Texel(63, 63).a, 0.01f);
  ExpectColor(t->Texel(32, 40), style.fill);
  // The bottom lip shows the bevel colour.
  ExpectColor(t->Texel(32, 2), style.bevelColor, 0.05f);
  EXPECT_GE(t->sliceBorder.x, 20);
  // 26 is the radius of 20 plus the bevel of 6.
  EXPECT_GE(t->sliceBorder.y, 26) << "the bottom border keeps the bevel unscaled";
  // Left and right borders together must leave some columns in the middle to stretch.
  EXPECT_LT(t->sliceBorder.x + t->sliceBorder.z, 64);
}

TEST(ProceduralTextures, RadialFalloffFadesToTheRim) {
  const auto t = ProceduralTextures::RadialFalloff(64, 0.3f);
  EXPECT_GT(t->Texel(32, 32).a, 0.98f);
  EXPECT_LT(t->Texel(0, 32).a, 0.05f);
  // The corner lies farther from the centre than the edge's middle, hence the tighter bound.
  EXPECT_LT(t->Texel(0, 0).a, 0.01f);
}

TEST(Texture, RefusesPixelsThatDoNotMatchItsSize) {
  // The default format takes four bytes per texel, so 4 x 4 needs 64; at one byte, as in R8 below,
  // 16 suffice.
  EXPECT_THROW(engine::Texture(4, 4, std::vector<std::uint8_t>(15)), engine::EngineError);
  EXPECT_THROW(engine::Texture(0, 4, {}), engine::EngineError);
  EXPECT_NO_THROW(engine::Texture(4, 4, std::vector<std::uint8_t>(16), engine::TextureFormat::R8));
  engine::Texture t(1, 1, std::vector<std::uint8_t>(4, 255));
  const auto v = t.Version();
  t.SetPixels(2, 1, std::vector<std::uint8_t>(8, 0));
  EXPECT_GT(t.Version(), v);
  // The width is now 2, so the last valid x is 1.
  EXPECT_THROW(t.Texel(2, 0), engine::EngineError);
  EXPECT_THROW(ProceduralTextures::Checker(0, 2, {}, {}), engine::EngineError);
}

}  // namespace
