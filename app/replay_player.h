// Plays a recording into a world: at the start of each frame (before the pointer stream
// applies its queue) it feeds the events recorded for that frame, and reloads scene 0 where
// the recording restarted the game. The reader streams the file, one record ahead.
#pragma once

#include <cstdint>
#include <string>

#include "app/replay_reader.h"
#include "engine/core/world_system.h"

namespace app {

class ReplayPlayer : public engine::WorldSystem {
 public:
  // `reader` has read the header and outlives the player.
  explicit ReplayPlayer(ReplayReader& reader);

  // Before the pointer stream (-1000): what is fed here is applied in this same frame.
  int Order() const override { return -2000; }
  void OnInput() override;

  // The recording's end frame has been played into (set during that frame's input step).
  bool Finished() const { return finished_; }
  // The reader's complaint, when a record could not be read.
  const std::string& Error() const { return reader_.Error(); }
  bool Failed() const { return !reader_.Error().empty(); }

 private:
  ReplayReader& reader_;
  ReplayRecord next_;
  bool haveNext_ = false;
  bool finished_ = false;
};

}  // namespace app
