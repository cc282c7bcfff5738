// The child process of the settings crash test. It loads the settings in the directory it is
// given, carries the pattern on from the loaded "A" and writes until it is killed:
// step i sets A = i, then B = i, then C = "i" (a string), so any instant of the store holds
// C <= B <= A <= C + 1. Usage: settings_crash_writer <directory> <write delay in ms>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/file_settings_backend.h"
#include "engine/core/settings_store.h"

// Rare enough (tens of milliseconds apart) that most saves are the writer's own.
constexpr int kFlushEvery = 200000;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <directory> <write delay in ms>\n", argv[0]);
    return 2;
  }
  using engine::SettingsStore;
  SettingsStore::UseBackend(
      std::make_unique<engine::FileSettingsBackend>(argv[1], std::chrono::milliseconds(std::atoi(argv[2]))));
  int i = SettingsStore::GetInt("A");
  // Tells the test that loading is over and the writing starts.
  if (::write(STDOUT_FILENO, "R", 1) != 1) return 3;
  for (;;) {
    ++i;
    SettingsStore::SetInt("A", i);
    SettingsStore::SetInt("B", i);
    SettingsStore::SetString("C", std::to_string(i));
    // Mostly the writer saves on its own; now and then a flush saves at once, as on quit.
    if (i % kFlushEvery == 0) SettingsStore::Flush();
  }
}
