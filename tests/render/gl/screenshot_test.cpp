// Turning GL's read-back rows (bottom-up RGBA) into the picture a PNG holds (top-down).
#include "engine/platform/screenshot.h"

#include <gtest/gtest.h>

// A private copy of stb's decoder (as the golden comparison has its own).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// The PNG is deflated in bands on several threads: whatever the size (one band or several,
// rows that do not split evenly), the file decodes to exactly the pixels given.
TEST(Screenshot, APngDecodesToExactlyThePixelsWrittenAtAnySize) {
  struct Case {
    int width, height, channels;
  };
  const std::string path = (std::filesystem::temp_directory_path() / "screenshot-test.png").string();
  for (const Case& c : {Case{1, 1, 3}, Case{7, 63, 3}, Case{5, 257, 4}, Case{540, 960, 3}, Case{33, 1001, 4}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels));
    // Flat runs (as a game frame has) and noise (which does not pack) in turn.
    std::vector<std::uint8_t> pixels(std::size_t(c.width) * c.height * c.channels);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      pixels[i] = (i / 4096) % 2 ? std::uint8_t(seed >> 24) : std::uint8_t(i / 977);
    }
    ASSERT_TRUE(Screenshot::WritePng(path, c.width, c.height, pixels, c.channels));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int w = 0, h = 0, n = 0;
    unsigned char* decoded = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 0);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(n, c.channels);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), decoded));
    stbi_image_free(decoded);
  }
  std::remove(path.c_str());
}

}  // namespace
