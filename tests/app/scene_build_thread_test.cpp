#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/scene_build_thread.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

TEST(SceneBuildThread, BuildsSceneZeroOffTheCallingThreadAndFinishWaitsForIt) {
  engine::World world;
  std::thread::id builder;
  world.RegisterScene(0, [&](engine::World& w) {
    builder = std::this_thread::get_id();
    for (int i = 0; i < 200; ++i) w.CreateObject("Piece");
  });
  app::SceneBuildThread build(world);
  build.Finish();
  EXPECT_NE(builder, std::this_thread::get_id());
  EXPECT_NE(world.FindObject("Piece"), nullptr);
  EXPECT_GE(world.ObjectCount(), 200u);
  build.Finish();  // a second call has nothing to wait for
}

TEST(SceneBuildThread, ABuildErrorIsLoggedAsInlineAndWhatEscapesTheBuildIsRethrownOnce) {
  {
    // The world's own barrier logs a scene's error and goes on, on the build thread too.
    engine::LogCapture log;
    engine::World world;
    world.RegisterScene(0, [](engine::World&) { throw std::runtime_error("no scene today"); });
    app::SceneBuildThread build(world);
    EXPECT_NO_THROW(build.Finish());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no scene today"), 1);
  }
  // What gets past the barrier reaches the thread that waits, as it would an inline build.
  engine::World world;
  world.RegisterScene(0, [](engine::World&) { throw 7; });
  app::SceneBuildThread build(world);
  EXPECT_THROW(build.Finish(), int);
  EXPECT_NO_THROW(build.Finish());
}

}  // namespace
