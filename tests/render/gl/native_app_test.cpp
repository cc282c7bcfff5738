// The native app's frame loop in real-time mode (no frame count): it runs until the window
// is closed or Escape is pressed, and follows window resizes. Events are pushed from inside
// the scene, as SDL would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/native_app.h"
#include "engine/render/gl/renderer.h"
#include "gl_probe.h"

#include "engine/physics/screen.h"

namespace {

// Runs `action` on the given frame (1-based) and counts frames.
class FrameScript : public engine::Component {
 public:
  void OnTick() override {
    ++frames;
    if (frames == when && action) action();
    if (frames > 600) PushQuit();  // never hang the test run
  }
  static void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
  int frames = 0;
  int when = 0;
  std::function<void()> action;
};

struct QuitCase {
  const char* name;
  std::function<void()> push;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class NativeAppQuit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(NativeAppQuit, EndsTheRealTimeLoopCleanly) {
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  engine::World world;
  auto& script = world.CreateObject("Script").AddComponent<FrameScript>();
  script.when = 3;
  script.action = GetParam().push;
  engine::NativeAppOptions options;
  options.width = 64;
  options.height = 96;
  EXPECT_EQ(engine::RunNativeApp(world, options), 0);
  // The event is seen at the next frame's input: that frame does not run.
  EXPECT_EQ(script.frames, 3);
  EXPECT_GT(engine::Time::UnscaledElapsed(), 0.0);
  ASSERT_NE(world.GetSystem<engine::Renderer>(), nullptr);
  EXPECT_GT(world.GetSystem<engine::Renderer>()->Stats().cameras, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, NativeAppQuit,
    ::testing::Values(QuitCase{"WindowClose", [] { FrameScript::PushQuit(); }},
                      QuitCase{"Escape",
                               [] {
                                 SDL_Event e{};
                                 e.type = SDL_KEYDOWN;
                                 e.key.keysym.sym = SDLK_ESCAPE;
                                 SDL_PushEvent(&e);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NativeApp, FollowsWindowResizes) {
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  engine::World world;
  auto& script = world.CreateObject("Script").AddComponent<FrameScript>();
  script.when = 2;
  script.action = [] { SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 120, 200); };
  engine::NativeAppOptions options;
  options.width = 64;
  options.height = 96;
  options.frames = 5;
  EXPECT_EQ(engine::RunNativeApp(world, options), 0);
  EXPECT_EQ(script.frames, 5);
  const engine::Renderer* renderer = world.GetSystem<engine::Renderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->ViewportWidth(), 120);
  EXPECT_EQ(renderer->ViewportHeight(), 200);
  EXPECT_EQ(engine::Screen::Width(), 120);
  EXPECT_EQ(engine::Screen::Height(), 200);
  engine::Screen::Reset();
}

TEST(NativeApp, AnUnwritableScreenshotIsAFailure) {
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  engine::World world;
  engine::NativeAppOptions options;
  options.width = 32;
  options.height = 32;
  options.screenshotPath = "/nonexistent-dir/shot.png";
  engine::LogCapture log;
  EXPECT_EQ(engine::RunNativeApp(world, options), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot write /nonexistent-dir/shot.png"), 1);
}

// A file that takes the open but not the bytes (a full disk; /dev/full always is one) must
// fail too, not be reported as written.
TEST(NativeApp, AScreenshotCutShortByAFullDiskIsAFailure) {
  if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
  engine::World world;
  engine::NativeAppOptions options;
  options.width = 32;
  options.height = 32;
  options.screenshotPath = "/dev/full";
  engine::LogCapture log;
  EXPECT_EQ(engine::RunNativeApp(world, options), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot write /dev/full: No space left on device"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "wrote"), 0);
}

}  // namespace
