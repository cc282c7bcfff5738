// Writes a recording while a run plays: the header at once, then every pointer event as the
// world's pointer stream applies it, with its frame number. Lines go out as they happen (the
// file is flushed after each one), so memory stays flat and a crash keeps what came before.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/replay_record.h"

namespace engine {
class World;
}

namespace app {

class ReplayRecorder {
 public:
  ReplayRecorder() = default;
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Creates (or replaces) `path` and writes the header. False, with `error` set, when the
  // file cannot be written.
  bool Open(const std::string& path, const ReplayHeader& header, std::string& error);
  // From now on every pointer event `world` applies is written. The world must outlive the
  // recorder or be detached first (Finish detaches).
  void Attach(engine::World& world);
  // The game starts again from its save at frame `frame` (scene 0 reloaded in that frame).
  void RecordRestart(std::int64_t frame);
  // Writes the end line (the run's last frame), detaches and closes. False when any write
  // failed, with `error` set.
  bool Finish(std::int64_t lastFrame, std::string& error);

  // One record as the reader expects it (no line end).
  static std::string Format(const ReplayRecord& record);

 private:
  void Write(const ReplayRecord& record);
  void Detach();

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  engine::World* world_ = nullptr;
  std::uint64_t subscription_ = 0;
};

}  // namespace app
