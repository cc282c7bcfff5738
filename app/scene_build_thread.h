// Builds a world's scene 0 on a thread of its own while the caller does other start-up work
// (the native program opens its window and GL context meanwhile: SDL, the context and the
// driver behind them take about as long to start as the scene takes to build, and neither
// needs the other). Nothing else may touch the world until Finish() returns.
#pragma once

#include <exception>
#include <thread>

#include "engine/core/world.h"

namespace app {

class SceneBuildThread {
 public:
  // Starts the build; builds inline when no thread can be started.
  explicit SceneBuildThread(engine::World& world);
  // Waits for the build (an error it threw is dropped: call Finish() to see it).
  ~SceneBuildThread();
  SceneBuildThread(const SceneBuildThread&) = delete;
  SceneBuildThread& operator=(const SceneBuildThread&) = delete;

  // Waits for the build and rethrows what it threw, as an inline build would have (once).
  void Finish();

 private:
  std::thread thread_;
  std::exception_ptr error_;
};

}  // namespace app
