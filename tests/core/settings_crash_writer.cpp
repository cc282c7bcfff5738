// The child process of the settings crash test. It loads the settings in the directory it is
// given, carries the frame count on from the loaded state and runs frames until it is
// killed: each frame writes many keys one by one (whole_frame_pattern.h), then commits as
// the world does at a frame's end. Usage: settings_crash_writer <directory> <write delay in ms>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/whole_frame_pattern.h"
#include "engine/core/file_settings_backend.h"
#include "engine/core/settings_store.h"

// Rare enough (tens of milliseconds apart) that most saves are the writer's own.
constexpr int kFlushEvery = 20000;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <directory> <write delay in ms>\n", argv[0]);
    return 2;
  }
  using engine::SettingsStore;
  SettingsStore::UseBackend(
      std::make_unique<engine::FileSettingsBackend>(argv[1], std::chrono::milliseconds(std::atoi(argv[2]))));
  int frame = SettingsStore::GetInt(engine::whole_frame::IntKeys()[0]);
  // Tells the test that loading is over and the writing starts.
  if (::write(STDOUT_FILENO, "R", 1) != 1) return 3;
  for (;;) {
    engine::whole_frame::WriteFrame(++frame);
    SettingsStore::Commit();
    // Mostly the writer saves on its own; now and then a flush saves at once, as on quit.
    if (frame % kFlushEvery == 0) SettingsStore::Flush();
  }
}
