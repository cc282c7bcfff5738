// The fixture scene rendered headless (SDL's offscreen driver, Mesa's software GL) through
// the native app's screenshot path and compared with the committed golden picture.
// MERGERUN_UPDATE_GOLDEN=1 rewrites the golden instead (then look at it before committing).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/world.h"
#include "engine/platform/native_app.h"
#include "engine/render/gl/renderer.h"
#include "gl_probe.h"
#include "render_fixture_scene.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Image Load(const std::string& path) {
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 3);
  if (!data) return img;
  img.rgb.assign(data, data + std::size_t(img.width) * img.height * 3);
  stbi_image_free(data);
  return img;
}

// Pixels whose largest channel difference exceeds `threshold`, as a share of all pixels.
double DifferingShare(const Image& a, const Image& b, int threshold) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])));
    if (worst > threshold) ++differing;
  }
  return double(differing) / double(a.rgb.size() / 3);
}

constexpr int kWidth = 270, kHeight = 480;
// The fixture's HUD exists only when the UI part is built; until then the 3D-only picture is
// the reference.
constexpr const char* kGolden = "fixture_scene.png";
constexpr int kFrames = 30;
// Software GL is byte-identical run to run here; the tolerance absorbs Mesa versions that
// round an edge or a gradient differently, not a changed picture.
constexpr int kChannelThreshold = 24;
constexpr double kMaxDifferingShare = 0.005;

std::string RenderFixture(const std::string& name) {
  const std::string path = std::string(MERGERUN_RENDER_OUTPUT_DIR) + "/" + name;
  std::filesystem::remove(path);
  engine::World world;
  rendertest::BuildRenderFixtureScene(world);
  engine::NativeAppOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.frames = kFrames;
  options.screenshotPath = path;
  EXPECT_EQ(engine::RunNativeApp(world, options), 0);
  return path;
}

TEST(GoldenScreenshot, FixtureSceneMatchesTheGolden) {
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  const std::string golden = std::string(MERGERUN_RENDER_GOLDEN_DIR) + "/" + kGolden;
  const std::string rendered = RenderFixture("fixture_scene.png");
  const Image now = Load(rendered);
  ASSERT_EQ(now.width, kWidth) << "no screenshot at " << rendered;
  ASSERT_EQ(now.height, kHeight);

  if (const char* update = std::getenv("MERGERUN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::copy_file(rendered, golden, std::filesystem::copy_options::overwrite_existing);
    std::printf("golden rewritten: %s\n", golden.c_str());
    return;
  }
  const Image want = Load(golden);
  ASSERT_EQ(want.width, kWidth) << "golden missing or unreadable: " << golden
                                << " (MERGERUN_UPDATE_GOLDEN=1 writes it)";
  ASSERT_EQ(want.height, kHeight);
  const double share = DifferingShare(now, want, kChannelThreshold);
  EXPECT_LE(share, kMaxDifferingShare) << "rendered " << rendered << " differs from " << golden << " in "
                                       << share * 100 << "% of pixels";
}

TEST(GoldenScreenshot, ComparisonCatchesAChangedPicture) {
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  // The belt scrolls: 30 frames later its stripes sit elsewhere, and the comparison must see it.
  const Image a = Load(RenderFixture("fixture_a.png"));
  ASSERT_EQ(a.width, kWidth);
  engine::World world;
  rendertest::BuildRenderFixtureScene(world);
  engine::NativeAppOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.frames = kFrames + 20;
  options.screenshotPath = std::string(MERGERUN_RENDER_OUTPUT_DIR) + "/fixture_b.png";
  ASSERT_EQ(engine::RunNativeApp(world, options), 0);
  const Image b = Load(options.screenshotPath);
  ASSERT_EQ(b.width, kWidth);
  EXPECT_GT(DifferingShare(a, b, kChannelThreshold), kMaxDifferingShare);
  // And the same frame count gives the same picture.
  const Image again = Load(RenderFixture("fixture_a_again.png"));
  EXPECT_EQ(DifferingShare(a, again, 0), 0.0);
}

}  // namespace
