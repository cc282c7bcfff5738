// The program's command line: parsed into options, or a message and an exit code (0 for
// --help/--version, 2 for a bad command line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int frames = -1;  // -1: until quit (headless default: kDefaultHeadlessFrames)
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: the XDG data directory
  int width = 540;
  int height = 960;
  std::string screenshotPath;
};

struct ParseResult {
  std::optional<Options> options;  // set when the program should run
  int exitCode = 0;
  std::string message;  // printed to stdout (exit 0) or stderr (exit 2)
};

constexpr int kDefaultHeadlessFrames = 600;

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
// $XDG_DATA_HOME/merge-run, else $HOME/.local/share/merge-run, else ./merge-run-data.
std::string DefaultDataDir();

}  // namespace app
