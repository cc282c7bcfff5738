/*
 * Checks the scale factor that a canvas scaler computes for a given screen size and dpi. One
 * parameterised test feeds each row of the table into a fresh scaler and compares the result; a
 * separate test covers the clamping of the match value. Screen and dpi go in as arguments, so no
 * world or canvas is needed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas_scaler.h"

using namespace engine;

struct ScalerCase {
  const char* name;
  CanvasScaler::ScaleMode mode;
  CanvasScaler::MatchMode match;
  float matchWidthOrHeight;
  glm::vec2 reference;
  glm::vec2 screen;
  float dpi;
  float expected;
};

class CanvasScalerMathTest : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(CanvasScalerMathTest, ScaleFactor) {
  const ScalerCase& c = GetParam();
  CanvasScaler s;
  s.SetUiScaleMode(c.mode);
  s.SetMatchMode(c.match);
  s.SetMatchWidthOrHeight(c.matchWidthOrHeight);
  s.SetReferenceResolution(c.reference);
  // Set for each case, yet only the constant pixel size row expects it back.
  s.SetScaleFactor(1.5f);
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(c.screen.x, c.screen.y, c.dpi), c.expected) << c.name;
}

using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::MatchMode;

// WidthOrHeight blends the two ratios in log2 space. For the quarter row they are 4 and 1, so log2
// gives 2 and 0, the blend is 0.75 * 2 + 0.25 * 0 = 1.5 and the result 2^1.5, about 2.83. Expand
// takes the smaller ratio, Shrink the larger.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScalerMathTest,
    ::testing::Values(
        ScalerCase{"constant pixel size", Mode::ConstantPixelSize, Match::WidthOrHeight, 0, {1, 1}, {999, 1}, 160, 1.5f},
        ScalerCase{"match width", Mode::ScaleWithScreenSize, Match::WidthOrHeight, 0, {1536, 2048}, {1080, 1920}, 160,
                   1080.0f / 1536.0f},
        ScalerCase{"match height", Mode::ScaleWithScreenSize, Match::WidthOrHeight, 1, {1536, 2048}, {1080, 1920},
                   160, 1920.0f / 2048.0f},
        // Halfway is the geometric mean of the two ratios: sqrt(2 * 0.5) = 1.
        ScalerCase{"halfway", Mode::ScaleWithScreenSize, Match::WidthOrHeight, 0.5f, {100, 100}, {200, 50}, 160, 1},
        ScalerCase{"quarter", Mode::ScaleWithScreenSize, Match::WidthOrHeight, 0.25f, {100, 100}, {400, 100}, 160,
                   std::exp2(1.5f)},
        ScalerCase{"expand", Mode::ScaleWithScreenSize, Match::Expand, 0, {100, 100}, {200, 50}, 160, 0.5f},
        ScalerCase{"shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0, {100, 100}, {200, 50}, 160, 2},
        ScalerCase{"physical", Mode::ConstantPhysicalSize, Match::WidthOrHeight, 0, {1, 1}, {1, 1}, 480, 5}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in these names: "match width" becomes
      // match_width.
      std::string s = info.param.name;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST(CanvasScalerTest, MatchIsClampedToZeroToOne) {
  CanvasScaler s;
  s.SetMatchWidthOrHeight(3);
  EXPECT_EQ(s.MatchWidthOrHeight(), 1);
  s.SetMatchWidthOrHeight(-1);
  EXPECT_EQ(s.MatchWidthOrHeight(), 0);
}
