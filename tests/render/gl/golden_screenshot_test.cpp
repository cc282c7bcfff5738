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

#include "engine/core/world.h"
#include "engine/platform/native_app.h"
#include "engine/render/gl/renderer.h"
#include "gl_probe.h"
#include "golden_image.h"
#include "render_fixture_scene.h"

namespace {

using rendertest::DifferingShare;
using rendertest::Image;
using rendertest::kChannelThreshold;
using rendertest::kMaxDifferingShare;
using rendertest::LoadRgb;

constexpr int kWidth = 270, kHeight = 480;
// The fixture's HUD exists only when the UI part is built; until then the 3D-only picture is
// the reference.
constexpr const char* kGolden = "fixture_scene.png";
constexpr int kFrames = 30;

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
  const Image now = LoadRgb(rendered);
  ASSERT_EQ(now.width, kWidth) << "no screenshot at " << rendered;
  ASSERT_EQ(now.height, kHeight);

  if (const char* update = std::getenv("MERGERUN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::copy_file(rendered, golden, std::filesystem::copy_options::overwrite_existing);
    std::printf("golden rewritten: %s\n", golden.c_str());
    return;
  }
  const Image want = LoadRgb(golden);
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
  const Image a = LoadRgb(RenderFixture("fixture_a.png"));
  ASSERT_EQ(a.width, kWidth);
  engine::World world;
  rendertest::BuildRenderFixtureScene(world);
  engine::NativeAppOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.frames = kFrames + 20;
  options.screenshotPath = std::string(MERGERUN_RENDER_OUTPUT_DIR) + "/fixture_b.png";
  ASSERT_EQ(engine::RunNativeApp(world, options), 0);
  const Image b = LoadRgb(options.screenshotPath);
  ASSERT_EQ(b.width, kWidth);
  EXPECT_GT(DifferingShare(a, b, kChannelThreshold), kMaxDifferingShare);
  // And the same frame count gives the same picture.
  const Image again = LoadRgb(RenderFixture("fixture_a_again.png"));
  EXPECT_EQ(DifferingShare(a, again, 0), 0.0);
}

}  // namespace
