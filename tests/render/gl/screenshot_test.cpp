// Turning GL's read-back rows (bottom-up RGBA) into the picture a PNG holds (top-down).
#include "engine/platform/screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::Screenshot;

TEST(Screenshot, RowsComeOutTopDownInTheChannelsAskedFor) {
  // 2 x 2, as glReadPixels gives it: the bottom row first.
  const std::vector<std::uint8_t> rgba = {
      1, 2, 3, 4, 5, 6, 7, 8,          // bottom row
      9, 10, 11, 12, 13, 14, 15, 16,  // top row
  };
  EXPECT_EQ(Screenshot::FromRgba(rgba, 2, 2, 3), (std::vector<std::uint8_t>{9, 10, 11, 13, 14, 15, 1, 2, 3, 5, 6, 7}));
  EXPECT_EQ(Screenshot::FromRgba(rgba, 2, 2, 4),
            (std::vector<std::uint8_t>{9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Screenshot, RowsThatDoNotFitTheSizeGiveNothing) {
  struct Case {
    const char* name;
    std::size_t bytes;
    int width, height, channels;
  };
  for (const Case& c : {Case{"short", 15, 2, 2, 3}, Case{"long", 17, 2, 2, 3}, Case{"no width", 0, 0, 2, 3},
                        Case{"two channels", 16, 2, 2, 2}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Screenshot::FromRgba(std::vector<std::uint8_t>(c.bytes, 7), c.width, c.height, c.channels).empty());
  }
}

}  // namespace
