// A hash of the game's state at one moment: the saved table, the board (every cell's
// emptiness and level), the runner (worn levels, speed) and the shop (gold, income, prices,
// treadmill level). Two runs that ended in the same state give the same hash, whatever the
// build: values are hashed by their bits in a fixed order, never through printed floats.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/settings_value.h"

namespace engine {
class World;
}

namespace app {

class StateHash {
 public:
  // Hashes `table` and the running scene of `world` (a scene without a board, runner or game
  // manager hashes as such, so a broken scene cannot look like a good one).
  static std::uint64_t Of(const engine::World& world, const engine::SettingsValues& table);
  // 16 lower-case hex digits.
  static std::string Hex(std::uint64_t hash);
};

}  // namespace app
