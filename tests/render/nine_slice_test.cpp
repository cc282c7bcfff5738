/*
 * Checks how NineSlice::Build cuts a rectangle into textured quads whose borders keep their size
 * while the middle stretches. Quads run left to right in rows from the bottom up, and a row or
 * column without extent yields none. Indices therefore depend on the count, which is asserted
 * before any quad is read.
 */
#include <gtest/gtest.h>

#include "engine/render/nine_slice.h"

namespace {

using engine::NineSlice;

TEST(NineSlice, CornersKeepTheirSizeAndTheCentreStretches) {
  // A 64-texel panel texture with 20-texel borders (26 at the bottom for the bevel lip).
  const auto quads = NineSlice::Build({100, 50}, {400, 250}, {64, 64}, {20, 26, 20, 20});
  ASSERT_EQ(quads.size(), 9u);
  const auto& bottomLeft = quads[0];
  EXPECT_EQ(bottomLeft.min, glm::vec2(100, 50));
  // Borders are ordered left, bottom, right, top: 100 + 20 = 120 and 50 + 26 = 76.
  EXPECT_EQ(bottomLeft.max, glm::vec2(120, 76));
  EXPECT_FLOAT_EQ(bottomLeft.uvMax.x, 20.0f / 64);
  EXPECT_FLOAT_EQ(bottomLeft.uvMax.y, 26.0f / 64);
  const auto& centre = quads[4];
  EXPECT_EQ(centre.min, glm::vec2(120, 76));
  EXPECT_EQ(centre.max, glm::vec2(380, 230));
  EXPECT_FLOAT_EQ(centre.uvMin.x, 20.0f / 64);
  // The right border begins at texel 64 - 20 = 44.
  EXPECT_FLOAT_EQ(centre.uvMax.x, 44.0f / 64);
  const auto& topRight = quads[8];
  EXPECT_EQ(topRight.max, glm::vec2(400, 250));
  EXPECT_EQ(topRight.uvMax, glm::vec2(1, 1));
  // The quads tile the rectangle exactly.
  float area = 0;
  for (const auto& q : quads) area += (q.max.x - q.min.x) * (q.max.y - q.min.y);
  EXPECT_FLOAT_EQ(area, 300.0f * 200.0f);
}

TEST(NineSlice, BorderScaleAndTooSmallRectangles) {
  const auto scaled = NineSlice::Build({0, 0}, {200, 200}, {64, 64}, {20, 20, 20, 20}, 2);
  ASSERT_EQ(scaled.size(), 9u);
  // The scale enlarges the drawn border: 20 * 2 = 40.
  EXPECT_EQ(scaled[0].max, glm::vec2(40, 40));
  // 30 px high with 20 + 20 borders: both shrink to 15, the middle row vanishes.
  const auto flat = NineSlice::Build({0, 0}, {100, 30}, {64, 64}, {20, 20, 20, 20});
  ASSERT_EQ(flat.size(), 6u);
  EXPECT_FLOAT_EQ(flat[0].max.y, 15);
  // With the middle row gone, index 3 is the top row's left quad.
  EXPECT_FLOAT_EQ(flat[3].min.y, 15);
  EXPECT_FLOAT_EQ(flat[3].max.y, 30);
}

TEST(NineSlice, NoBorderStretchesAndEmptyRectanglesDrawNothing) {
  const auto one = NineSlice::Build({1, 2}, {3, 4}, {8, 8}, glm::vec4(0));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].uvMin, glm::vec2(0));
  EXPECT_EQ(one[0].uvMax, glm::vec2(1));
  EXPECT_TRUE(NineSlice::Build({5, 5}, {5, 9}, {8, 8}, glm::vec4(2)).empty());
  // An inverted rectangle (width 4 - 5 = -1) counts as empty too.
  EXPECT_TRUE(NineSlice::Build({5, 5}, {4, 9}, {8, 8}, glm::vec4(2)).empty());
}

}  // namespace
