// Golden screenshots of the shipped scene, rendered headless (SDL offscreen, Mesa's software
// GL) through the native app: a fixed board after the tap-to-play panel on 9:16, 9:19.5 and
// 3:4, and the turn-the-phone card in landscape. MERGERUN_UPDATE_GOLDEN=1 rewrites them
// (then look at them before committing). Every frame is also checked for what the art
// direction forbids: no pure white pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/platform/native_app.h"
#include "engine/ui/pointer_input.h"
#include "game/board/grid.h"
#include "render/gl/gl_probe.h"
#include "render/gl/golden_image.h"

namespace {

using rendertest::DifferingShare;
using rendertest::Image;
using rendertest::kChannelThreshold;
using rendertest::kMaxDifferingShare;
using rendertest::LoadRgb;

std::size_t PureWhite(const Image& a) {
  std::size_t n = 0;
  // Steps one pixel at a time over packed RGB bytes; a pixel counts only if all three channels are
  // 255, so 254 in one of them passes.
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) n += a.rgb[i] == 255 && a.rgb[i + 1] == 255 && a.rgb[i + 2] == 255;
  return n;
}

// Presses past the tap-to-play panel (below the shop) at frame 2 and lets go at frame 3.
class PastTheGate : public engine::Component {
 public:
  void OnTick() override {
    if (frame_ == 2) engine::PointerInput::Of(GetWorld()).Press(0, {engine::Screen::Width() * 0.5f, 3});
    if (frame_ == 3) engine::PointerInput::Of(GetWorld()).Release(0);
    ++frame_;
  }

 private:
  // Counts ticks from 0. Press and release fall on different ticks, so the game sees the pointer
  // held for a moment, as in a real tap.
  int frame_ = 0;
};

// Sets the stored values, the random seed and the screen size before the world loads its scene, so
// the scene starts from the same state on each run. Returns the path of the screenshot; a failed
// run is recorded as a test failure, but the path is still returned.
std::string Render(const char* name, int width, int height, bool still = false) {
  // A new backend for each render keeps values stored by an earlier one out of the picture.
  engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
  const int levels[9] = {3, 3, 10, -1, 12, 14, -1, 11, 2};
  for (int c = 0; c < 9; ++c) {
    // A level of -1 marks an empty cell: cell 3 is stored as level 0 with its empty flag at 1,
    // while cell 2 is stored as 10 with the flag at 0.
    engine::SettingsStore::SetInt(Grid::GridKey(c), levels[c] < 0 ? 0 : levels[c]);
    engine::SettingsStore::SetInt(Grid::EmptyKey(c), levels[c] < 0 ? 1 : 0);
  }
  engine::SettingsStore::SetInt("Add", 5);
  engine::SettingsStore::SetInt("Income", 10);
  engine::SettingsStore::SetInt("Next", 1000);
  engine::SettingsStore::SetInt("Gold", 120);
  // Without a fixed seed random choices could change the frame from run to run, and no golden
  // would match.
  engine::Random::Seed(11);
  engine::Screen::SetSize(width, height);
  const std::string path = std::string(MERGERUN_SCENE_OUTPUT_DIR) + "/" + name;
  // Removes the picture of an earlier run, so a run that writes nothing can't pass on an old file.
  std::filesystem::remove(path);
  engine::World world;
  // The still scene takes slot 0 instead of the shipped scenes and gets no simulated tap.
  if (still) {
    world.RegisterScene(0, content::BuildStillScene);
  } else {
    content::RegisterScenes(world);
  }
  world.LoadSceneNow(0);
  if (!still) world.CreateObject("PastTheGate").AddComponent<PastTheGate>();
  engine::NativeAppOptions options;
  options.width = width;
  options.height = height;
  // The tap is over by frame 3, which leaves the rest of the 40 frames for the game to settle
  // before the shot.
  options.frames = 40;
  options.screenshotPath = path;
  EXPECT_EQ(engine::RunNativeApp(world, options), 0);
  // The screen size is global; resetting it keeps this shot's size from reaching the next test.
  engine::Screen::Reset();
  return path;
}

struct Shot {
  // Serves as both file name and test name suffix, so it may hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* name;
  int width, height;
};

class SceneGolden : public testing::TestWithParam<Shot> {};

TEST_P(SceneGolden, MatchesItsGoldenAndHasNoPureWhite) {
  // Must come before the first render. A machine without a usable GL skips the test instead of
  // failing it.
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  const Shot& shot = GetParam();
  const std::string file = std::string(shot.name) + ".png";
  const Image now = LoadRgb(Render(file.c_str(), shot.width, shot.height));
  // The sizes are asserted, not just expected, so pictures of different sizes never reach the
  // pixel comparison.
  ASSERT_EQ(now.width, shot.width);
  ASSERT_EQ(now.height, shot.height);
  EXPECT_EQ(PureWhite(now), 0u) << "pure white pixels in " << file;
  const std::string golden = std::string(MERGERUN_SCENE_GOLDEN_DIR) + "/" + file;
  // Only the exact value 1 rewrites. The test then returns, since comparing the frame with its own
  // copy would prove nothing.
  if (const char* update = std::getenv("MERGERUN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::copy_file(std::string(MERGERUN_SCENE_OUTPUT_DIR) + "/" + file, golden,
                               std::filesystem::copy_options::overwrite_existing);
    std::printf("golden rewritten: %s\n", golden.c_str());
    return;
  }
  const Image want = LoadRgb(golden);
  ASSERT_EQ(want.width, shot.width) << "golden missing: " << golden << " (MERGERUN_UPDATE_GOLDEN=1 writes it)";
  ASSERT_EQ(want.height, shot.height);
  // Small differences are tolerated twice: a channel threshold for each pixel, then a limit on the
  // share of pixels beyond it.
  const double share = DifferingShare(now, want, kChannelThreshold);
  EXPECT_LE(share, kMaxDifferingShare) << file << " differs from its golden in " << share * 100 << "% of pixels";
}

INSTANTIATE_TEST_SUITE_P(Aspects, SceneGolden,
                         testing::Values(Shot{"scene_9x16", 540, 960}, Shot{"scene_9x19_5", 390, 844},
                                         Shot{"scene_3x4", 768, 1024}, Shot{"scene_landscape", 844, 390}),
                         [](const testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

// The still scene's native frame is the reference the page's frame is compared with (a
// browser test); this keeps that reference current with the native renderer.
TEST(StillScene, TheNativeFrameMatchesThePagesReference) {
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  const Image now = LoadRgb(Render("still_scene.png", 390, 844, true));
  ASSERT_EQ(now.width, 390);
  EXPECT_EQ(PureWhite(now), 0u);
  // This reference is kept with the page's goldens, apart from the scene goldens above, so the
  // same variable rewrites a file in another directory.
  const std::string golden = std::string(MERGERUN_WEB_GOLDEN_DIR) + "/still_scene.png";
  if (const char* update = std::getenv("MERGERUN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::copy_file(std::string(MERGERUN_SCENE_OUTPUT_DIR) + "/still_scene.png", golden,
                               std::filesystem::copy_options::overwrite_existing);
    return;
  }
  const Image want = LoadRgb(golden);
  ASSERT_EQ(want.width, 390) << "missing " << golden;
  EXPECT_LE(DifferingShare(now, want, kChannelThreshold), kMaxDifferingShare);
}

}  // namespace
