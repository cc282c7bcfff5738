/*
 * Parses a recording line by line and refuses lines that deviate from the format. Open reads the
 * header: magic and version, seed, screen size and start save. Next then hands out one record at a
 * time until the end line, and Validate runs through a whole file this way with a reader of its
 * own. The first error is kept in error_ and stops further records, so callers can tell it from a
 * regular end.
 */
#include "app/replay_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/settings_file_format.h"

namespace app {
namespace {

// Every single space separates, so two in a row give an empty word and the checks on counts or
// numbers refuse the line. The views point into `line` and must be used before it is read into
// again.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t end = line.find(' ', i);
    words.push_back(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  return words;
}

// The whole word must be a number in T's range: `12x` stops early and is refused, and so is an
// overflow, or a minus sign for an unsigned T.
template <class T>
bool Integer(std::string_view text, T& out) {
  if (text.empty() || text.front() == '+') return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// strtof rather than from_chars: the page build's C++ library has no float from_chars. The
// program never changes the C locale, so the decimal point is always '.'.
bool Number(std::string_view text, float& out) {
  if (text.empty() || text.size() > 40) return false;
  // strtof needs a terminated string, which a view does not promise. It also takes `inf` and
  // `nan`, hence the isfinite check below.
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

}  // namespace

ReplayReader::~ReplayReader() {
  if (file_) std::fclose(file_);
}

// Keeps the first message: when ReadLine has already failed with a precise cause, the caller's
// more general Fail does not replace it.
bool ReplayReader::Fail(const std::string& what) {
  if (error_.empty()) error_ = "line " + std::to_string(lineNumber_) + ": " + what;
  return false;
}

// False with error_ still empty means a clean end of the file.
bool ReplayReader::ReadLine(std::string& line) {
  line.clear();
  ++lineNumber_;
  for (;;) {
    const int c = std::getc(file_);
    if (c == EOF) {
      if (std::ferror(file_)) return Fail("the file cannot be read");
      if (line.empty()) return false;
      // Without this check, `end 1200` cut to `end 120` would pass as a shorter recording.
      return Fail("the last line has no line end (the recording was cut short)");
    }
    if (c == '\n') return true;
    if (c == '\0') return Fail("a NUL byte");
    if (line.size() >= kMaxLineBytes) return Fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
    line.push_back(static_cast<char>(c));
  }
}

bool ReplayReader::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    error_ = "cannot open the file";
    return false;
  }
  return ParseHeader();
}

bool ReplayReader::ParseHeader() {
  std::string line;
  if (!ReadLine(line)) return Fail("empty: not a recording");
  const auto first = Words(line);
  if (first.size() != 2 || first[0] != kReplayMagic) return Fail("not a mergerun recording");
  int version = 0;
  if (!Integer(first[1], version)) return Fail("the version is not a number");
  if (version != kReplayVersion)
    return Fail("recording version " + std::string(first[1]) + " is not supported (this build reads version " +
                std::to_string(kReplayVersion) + ")");

  if (!ReadLine(line)) return Fail("the seed line is missing");
  const auto seed = Words(line);
  if (seed.size() != 2 || seed[0] != "seed" || !Integer(seed[1], header_.seed))
    return Fail("expected 'seed N' with a non-negative whole number");

  if (!ReadLine(line)) return Fail("the size line is missing");
  const auto size = Words(line);
  if (size.size() != 3 || size[0] != "size" || !Integer(size[1], header_.width) || !Integer(size[2], header_.height) ||
      header_.width < 64 || header_.height < 64 || header_.width > 8192 || header_.height > 8192)
    return Fail("expected 'size W H', each 64 to 8192 pixels");

  if (!ReadLine(line)) return Fail("the save line is missing");
  if (line.rfind("save ", 0) != 0) return Fail("expected 'save' and the start save");
  // Everything after the five characters of `save ` is passed on unsplit, spaces included.
  auto decoded = engine::SettingsFileFormat::Decode(std::string_view(line).substr(5));
  if (!decoded.values) return Fail("the start save is damaged: " + decoded.error);
  header_.save = std::move(*decoded.values);
  return true;
}

bool ReplayReader::ParseRecord(const std::string& line, ReplayRecord& out) {
  const auto w = Words(line);
  if (w.empty() || w[0].empty()) return Fail("an empty line");
  using Kind = ReplayRecord::Kind;
  std::size_t words = 0;
  if (w[0] == "p") {
    out.kind = Kind::Press, words = 5;
  } else if (w[0] == "m") {
    out.kind = Kind::Move, words = 5;
  } else if (w[0] == "r") {
    out.kind = Kind::Release, words = 5;
  } else if (w[0] == "c") {
    out.kind = Kind::Cancel, words = 3;
  } else if (w[0] == "restart") {
    out.kind = Kind::Restart, words = 2;
  } else if (w[0] == "end") {
    out.kind = Kind::End, words = 2;
  } else {
    return Fail("unknown record '" + std::string(w[0].substr(0, 32)) + "'");
  }
  if (w.size() != words) return Fail("'" + std::string(w[0]) + "' takes " + std::to_string(words - 1) + " values");
  if (!Integer(w[1], out.frame) || out.frame < 1 || out.frame > kMaxFrames)
    return Fail("the frame must be a whole number from 1 to " + std::to_string(kMaxFrames));
  // Equal frames are fine, going back is not: 12, 12, 15 passes and 15, 12 fails. ReplayPlayer
  // looks only at the next record and relies on this order.
  if (out.frame < lastFrame_)
    return Fail("frame " + std::to_string(out.frame) + " comes after frame " + std::to_string(lastFrame_));
  lastFrame_ = out.frame;
  if (words >= 3 && (!Integer(w[2], out.finger) || out.finger < 0 || out.finger > kMaxFinger))
    return Fail("the finger must be 0 to " + std::to_string(kMaxFinger));
  // Cleared because callers reuse the record, and kinds without a position would otherwise keep
  // the last one.
  out.position = glm::vec2(0);
  if (words == 5) {
    // A mouse dragged past the window's edge reports points outside it; farther than one
    // screen off is not something a platform produces.
    const float w2 = static_cast<float>(header_.width), h2 = static_cast<float>(header_.height);
    // With a width of 1080, x may run from -1080 to 2160.
    if (!Number(w[3], out.position.x) || !Number(w[4], out.position.y) || out.position.x < -w2 ||
        out.position.x > 2 * w2 || out.position.y < -h2 || out.position.y > 2 * h2)
      return Fail("the position must be two finite numbers within a screen of the window");
  }
  return true;
}

bool ReplayReader::Next(ReplayRecord& out) {
  if (!file_ || ended_ || !error_.empty()) return false;
  std::string line;
  if (!ReadLine(line)) return error_.empty() ? Fail("the recording ends without its end line (it was cut short)") : false;
  if (!ParseRecord(line, out)) return false;
  if (out.kind == ReplayRecord::Kind::End) {
    ended_ = true;
    // The end line must be the last. Even a partial line after it counts, and that line's own
    // error is cleared first because Fail would keep it.
    if (ReadLine(line) || !error_.empty()) {
      error_.clear();
      return Fail("something follows the end line");
    }
  }
  return true;
}

std::optional<std::int64_t> ReplayReader::Validate(const std::string& path, std::string& error) {
  ReplayReader reader;
  if (!reader.Open(path)) {
    error = reader.Error();
    return std::nullopt;
  }
  ReplayRecord record;
  // Next returns the end record only if nothing follows it, so reaching it here means the whole
  // file was parsed.
  while (reader.Next(record))
    if (record.kind == ReplayRecord::Kind::End) return record.frame;
  error = reader.Error();
  return std::nullopt;
}

}  // namespace app
