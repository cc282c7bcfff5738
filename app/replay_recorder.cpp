/*
 * Turns a run into text lines. Open writes the header, Attach subscribes a lambda to the world's
 * pointer events, and each event passes through Format and Write into the file. Restarts and the
 * end line take the same route, but the owner calls for them. A failed line write is only
 * remembered in failed_ and reported by Finish, so the order is Open, Attach, the run, then
 * Finish.
 */
#include "app/replay_recorder.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/settings_file_format.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/pointer_input.h"

namespace app {

// Unsubscribes before closing, because the subscribed lambda holds this recorder's address.
// Destroyed without Finish, the recording gets no end line.
ReplayRecorder::~ReplayRecorder() {
  Detach();
  if (file_) std::fclose(file_);
}

bool ReplayRecorder::Open(const std::string& path, const ReplayHeader& header, std::string& error) {
  // Binary mode keeps each line end a single byte on every platform.
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // The settings file's own encoding, on one line: the reader decodes it with the settings
  // file's decoder, so a recording holds exactly what a save can hold.
  const std::string save = nlohmann::json::parse(engine::SettingsFileFormat::Encode(header.save))
                               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Seed 7 on a 540 by 960 screen gives "mergerun-replay 1", "seed 7", "size 540 960" and then the
  // save's line.
  std::fprintf(file_, "%s %d\nseed %llu\nsize %d %d\nsave %s\n", kReplayMagic, kReplayVersion,
               static_cast<unsigned long long>(header.seed), header.width, header.height, save.c_str());
  // The text may still sit in the stdio buffer; flushing it makes a write error show here, before
  // the run begins.
  if (std::fflush(file_) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string ReplayRecorder::Format(const ReplayRecord& r) {
  using Kind = ReplayRecord::Kind;
  // The longest line is a pointer event: a letter, a frame of up to 20 characters, a finger of up
  // to 11 and two floats of up to 15, about 66 with the spaces.
  char line[128];
  // %.9g prints every float so that reading it back gives the same float.
  switch (r.kind) {
    case Kind::Press:
    case Kind::Move:
    case Kind::Release:
      // A press by finger 0 in frame 12 at (270, 480.5) becomes "p 12 0 270 480.5".
      std::snprintf(line, sizeof line, "%c %lld %d %.9g %.9g", r.kind == Kind::Press ? 'p' : r.kind == Kind::Move ? 'm' : 'r',
                    static_cast<long long>(r.frame), r.finger, r.position.x, r.position.y);
      break;
    // A cancel carries no position, so the one in the record is not written.
    case Kind::Cancel: std::snprintf(line, sizeof line, "c %lld %d", static_cast<long long>(r.frame), r.finger); break;
    case Kind::Restart: std::snprintf(line, sizeof line, "restart %lld", static_cast<long long>(r.frame)); break;
    case Kind::End: std::snprintf(line, sizeof line, "end %lld", static_cast<long long>(r.frame)); break;
  }
  return line;
}

void ReplayRecorder::Write(const ReplayRecord& record) {
  // Without an open file the record is dropped silently; Finish is what reports that case.
  if (!file_) return;
  const std::string line = Format(record) + "\n";
  // failed_ is never cleared by a later success: one lost line spoils the whole recording.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) failed_ = true;
}

void ReplayRecorder::Attach(engine::World& world) {
  // Drops any earlier subscription first, so attaching twice cannot write an event twice.
  Detach();
  world_ = &world;
  subscription_ = engine::PointerInput::Of(world).OnPointerEvent.Subscribe([this](const engine::PointerInput::Event& e) {
    using PKind = engine::PointerInput::Kind;
    using Kind = ReplayRecord::Kind;
    ReplayRecord r;
    // Whatever is not a press, move or release is recorded as a cancel.
    r.kind = e.kind == PKind::Press ? Kind::Press
             : e.kind == PKind::Move ? Kind::Move
             : e.kind == PKind::Release ? Kind::Release
                                        : Kind::Cancel;
    // Read while the event is being delivered, so it is the frame in which the world applied it.
    r.frame = engine::Time::FrameCount();
    r.finger = e.fingerId;
    r.position = e.position;
    Write(r);
  });
}

void ReplayRecorder::Detach() {
  if (!world_) return;
  if (auto* input = world_->GetSystem<engine::PointerInput>()) input->OnPointerEvent.Unsubscribe(subscription_);
  world_ = nullptr;
}

void ReplayRecorder::RecordRestart(std::int64_t frame) { Write({ReplayRecord::Kind::Restart, frame, 0, glm::vec2(0)}); }

bool ReplayRecorder::Finish(std::int64_t lastFrame, std::string& error) {
  // Detaching first means no pointer event can land after the end line.
  Detach();
  if (!file_) {
    error = "the recording was never opened";
    return false;
  }
  Write({ReplayRecord::Kind::End, lastFrame, 0, glm::vec2(0)});
  // Closed before failed_ is looked at, so the file is released even after a failed write; closing
  // can itself fail on the last bytes.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed) {
    error = "a write to the recording failed (disk full?)";
    return false;
  }
  return true;
}

}  // namespace app
