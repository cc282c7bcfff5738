/*
 * Runs the scene load on a worker thread that parks any exception in error_; joining orders that
 * write before Finish reads it.
 */
#include "app/scene_build_thread.h"

#include <system_error>
#include <utility>

namespace app {

SceneBuildThread::SceneBuildThread(engine::World& world) {
  try {
    thread_ = std::thread([this, &world] {
      try {
        world.LoadSceneNow(0);
      } catch (...) {
        error_ = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // An exception here leaves the constructor directly, and Finish then has nothing to join or
    // rethrow.
    world.LoadSceneNow(0);
  }
}

SceneBuildThread::~SceneBuildThread() {
  if (thread_.joinable()) thread_.join();
}

void SceneBuildThread::Finish() {
  if (thread_.joinable()) thread_.join();
  // The exchange empties error_, so a second call returns normally.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace app
