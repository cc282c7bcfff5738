// The icons: the block-average scaling (alpha-weighted, whole blocks only) and the program's
// icon mode, which must draw the golden shoes on the blue badge at every size with a
// transparent outside and leave the player's saves alone.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/icon_image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

using Pixels = std::vector<std::uint8_t>;

Pixels Uniform(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Pixels p;
  for (int i = 0; i < size * size; ++i) p.insert(p.end(), {r, g, b, a});
  return p;
}

TEST(IconImage, BlockAverages) {
  // 4 x 4 to 2 x 2: each output pixel is one 2 x 2 block.
  Pixels src = Uniform(4, 0, 0, 0, 0);
  auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::uint8_t* p = &src[(y * 4 + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  };
  // Top-left block: two opaque red, two fully transparent white. The white must not show:
  // the colour is red, the coverage half.
  set(0, 0, 255, 0, 0, 255);
  set(1, 0, 255, 0, 0, 255);
  set(0, 1, 255, 255, 255, 0);
  set(1, 1, 255, 255, 255, 0);
  // Top-right block: opaque black and opaque white, half each: mid grey.
  set(2, 0, 0, 0, 0, 255);
  set(3, 0, 0, 0, 0, 255);
  set(2, 1, 255, 255, 255, 255);
  set(3, 1, 255, 255, 255, 255);
  // Bottom blocks stay fully transparent.
  const Pixels out = app::IconImage::Downscale(src, 4, 2);
  ASSERT_EQ(out.size(), 2u * 2 * 4);
  EXPECT_EQ(Pixels(out.begin(), out.begin() + 4), (Pixels{255, 0, 0, 128}));
  EXPECT_EQ(Pixels(out.begin() + 4, out.begin() + 8), (Pixels{128, 128, 128, 255}));
  EXPECT_EQ(out[2 * 4 + 3], 0);
  EXPECT_EQ(out[3 * 4 + 3], 0);
}

TEST(IconImage, EverySizeDividesTheSource) {
  const Pixels src = Uniform(app::IconImage::kSourceSize, 10, 20, 30, 255);
  for (int size : app::IconImage::kSizes) {
    const Pixels out = app::IconImage::Downscale(src, app::IconImage::kSourceSize, size);
    ASSERT_EQ(out.size(), std::size_t(size) * size * 4) << size;
    EXPECT_EQ(Pixels(out.begin(), out.begin() + 4), (Pixels{10, 20, 30, 255})) << size;
  }
}

TEST(IconImage, RefusesWhatItCannotScale) {
  EXPECT_TRUE(app::IconImage::Downscale(Uniform(6, 1, 1, 1, 255), 6, 4).empty());   // not a whole block
  EXPECT_TRUE(app::IconImage::Downscale(Uniform(4, 1, 1, 1, 255), 4, 8).empty());   // larger
  EXPECT_TRUE(app::IconImage::Downscale(Uniform(4, 1, 1, 1, 255), 5, 1).empty());   // wrong pixel count
  EXPECT_TRUE(app::IconImage::Downscale(Uniform(4, 1, 1, 1, 255), 4, 0).empty());
}

#ifdef MERGERUN_BINARY

struct Image {
  int width = 0, height = 0;
  Pixels rgba;
  const std::uint8_t* At(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

Image Load(const std::string& path) {
  Image image;
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
  if (data) {
    image.rgba.assign(data, data + std::size_t(image.width) * image.height * 4);
    stbi_image_free(data);
  }
  return image;
}

TEST(IconMode, DrawsTheGoldenShoesOnTheBadgeAtEverySize) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("mergerun-icons-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto home = dir / "home";
  std::filesystem::create_directories(home);
  const std::string out = (dir / "icons").string();
  // A save directory the mode must not open: HOME and XDG_DATA_HOME point at an empty folder.
  // (The sanitizer build's leak check is off for this run only: the GL driver leaves a few bytes
  // from a module unloaded at exit that it cannot name or suppress.)
  const std::string command = "env HOME='" + home.string() + "' XDG_DATA_HOME='" + home.string() +
                              "' SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 '" MERGERUN_BINARY "' --icons '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(std::filesystem::is_empty(home)) << "the icon mode opened a save";

  for (int size : app::IconImage::kSizes) {
    SCOPED_TRACE(size);
    const Image icon = Load(out + "/mergerun-" + std::to_string(size) + ".png");
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // Outside the badge: transparent corners.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(icon.At(x, y)[3], 0) << x << "," << y;
    // The rim straight above the centre: opaque dark navy.
    const float radius = 0.5f * size * 0.96f;
    const std::uint8_t* rim = icon.At(size / 2, int(size / 2 - radius * 0.965f));
    EXPECT_EQ(rim[3], 255);
    EXPECT_LT(rim[0], 80);
    EXPECT_LT(rim[1], 80);
    // The face up and to the left, clear of the shoes: opaque blue.
    const std::uint8_t* face = icon.At(int(size / 2 - radius * 0.55f), int(size / 2 - radius * 0.55f));
    EXPECT_EQ(face[3], 255);
    EXPECT_GT(int(face[2]), int(face[0]) + 40);
    // The shoes: a real share of the picture is their gold (strong red and green, little blue).
    int gold = 0, opaque = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* p = icon.At(x, y);
        opaque += p[3] == 255;
        gold += p[3] == 255 && p[0] > 190 && p[1] > 140 && p[2] < 120;
      }
    EXPECT_GT(gold, size * size / 20) << "gold pixels";
    // The badge fills the picture: about pi/4 of it, less the margin.
    EXPECT_GT(opaque, int(size * size * 0.65f));
    EXPECT_LT(opaque, int(size * size * 0.78f));
  }
  std::filesystem::remove_all(dir);
}

#endif

}  // namespace
