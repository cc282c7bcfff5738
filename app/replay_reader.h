// Reads a recording line by line (never the whole file at once: memory stays bounded however
// long the run was) and refuses anything the recorder would not have written: another
// version, a size outside 64..8192, a damaged start save, a record out of frame order, a
// finger or a position out of range, a missing end line, anything after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/replay_record.h"

namespace app {

class ReplayReader {
 public:
  // Longest line read (the start save's line is the long one); longer is refused.
  static constexpr std::size_t kMaxLineBytes = 1 << 20;
  static constexpr int kMaxFinger = 15;
  static constexpr std::int64_t kMaxFrames = std::int64_t{60} * 60 * 60 * 24 * 7;  // a week at 60 fps

  ReplayReader() = default;
  ~ReplayReader();
  ReplayReader(const ReplayReader&) = delete;
  ReplayReader& operator=(const ReplayReader&) = delete;

  // Opens `path` and reads its header. False (see Error()) when it cannot.
  bool Open(const std::string& path);
  const ReplayHeader& Header() const { return header_; }
  // The next record. False after the End record has been returned, or on a malformed line
  // (Error() says which and why).
  bool Next(ReplayRecord& out);
  // Empty, or "line N: what is wrong" (or why the file could not be read).
  const std::string& Error() const { return error_; }

  // Reads the whole recording once and checks every line; the end frame, or nullopt with
  // `error` set. A replay validates first so that a bad file is refused before it plays.
  static std::optional<std::int64_t> Validate(const std::string& path, std::string& error);

 private:
  // False at the end of the file (eof_ set) or on an over-long line or a NUL (error set).
  bool ReadLine(std::string& line);
  bool Fail(const std::string& what);
  bool ParseHeader();
  bool ParseRecord(const std::string& line, ReplayRecord& out);

  std::FILE* file_ = nullptr;
  ReplayHeader header_;
  std::string error_;
  std::int64_t lineNumber_ = 0;
  std::int64_t lastFrame_ = 0;
  bool ended_ = false;
};

}  // namespace app
