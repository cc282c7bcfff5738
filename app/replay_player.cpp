/*
 * Feeds recorded events to the pointer input frame by frame, holding the next record until its
 * frame comes. The first is fetched on construction, so the reader must be past its header by
 * then.
 */
#include "app/replay_player.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/pointer_input.h"

namespace app {

ReplayPlayer::ReplayPlayer(ReplayReader& reader) : reader_(reader) { haveNext_ = reader_.Next(next_); }

void ReplayPlayer::OnInput() {
  const std::int64_t frame = engine::Time::FrameCount();
  engine::World& world = engine::World::Get();
  engine::PointerInput& input = engine::PointerInput::Of(world);
  using Kind = ReplayRecord::Kind;
  // Several records can share a frame: with 12, 12 and 15, frame 12 feeds two and the third waits
  // for its turn.
  while (haveNext_ && next_.frame <= frame) {
    switch (next_.kind) {
      case Kind::Press: input.Press(next_.finger, next_.position); break;
      case Kind::Move: input.Move(next_.finger, next_.position); break;
      case Kind::Release: input.Release(next_.finger, next_.position); break;
      case Kind::Cancel: input.Cancel(next_.finger); break;
      case Kind::Restart: world.LoadScene(0); break;
      case Kind::End: finished_ = true; break;
    }
    if (next_.kind == Kind::End) {
      haveNext_ = false;
      break;
    }
    haveNext_ = reader_.Next(next_);
  }
  // A record that cannot be read ends the replay here; the caller reports the reader's error.
  if (!haveNext_ && !finished_) finished_ = true;
}

}  // namespace app
