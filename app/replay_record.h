// What a recording holds: its header (the seed, the screen size and the save the run started
// from) and one record per line after it (a pointer event, a restart or the end, each with
// the frame it belongs to).
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/settings_value.h"

namespace app {

struct ReplayHeader {
  std::uint64_t seed = 0;
  int width = 0, height = 0;
  engine::SettingsValues save;  // the settings table as the run found it
};

struct ReplayRecord {
  // Press, Move, Release and Cancel are the pointer stream's events as they were applied;
  // Restart reloads scene 0 in that frame (the game started again from its save); End is the
  // last frame of the run.
  enum class Kind { Press, Move, Release, Cancel, Restart, End };
  Kind kind = Kind::End;
  std::int64_t frame = 0;
  int finger = 0;
  glm::vec2 position{0};
};

// The first line of every recording is kMagic, a space and the version.
inline constexpr const char* kReplayMagic = "mergerun-replay";
inline constexpr int kReplayVersion = 1;

}  // namespace app
