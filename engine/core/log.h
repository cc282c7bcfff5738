// Debug log lines: a plain line, a warning and an error. Every line goes to the current sink
// (stderr by default); tests install a capturing sink to check what was written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink; returns the previous one. An empty sink restores stderr output.
  static Sink SetSink(Sink sink);
};

// Captures every log line while alive (and still forwards nothing to stderr); restores the
// previous sink on destruction. For tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines of `level` whose text contains `fragment`.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  // Number of lines (any level) equal to `text`.
  int CountExact(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  Log::Sink previous_;
};

}  // namespace engine
