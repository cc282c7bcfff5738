// The program's command line: parsed into options, or a message and an exit code (0 for
// --help/--version, 2 for a bad command line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// A scene the program can open: its name for --scene and a one-line summary for --help.
using SceneChoice = std::pair<std::string, std::string>;

struct Options {
  bool headless = false;
  int frames = -1;  // -1: until quit (headless default: kDefaultHeadlessFrames)
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: the XDG data directory
  int width = 540;
  int height = 960;
  std::string screenshotPath;
  std::string scene;  // one of the scene choices given to the parser; empty: the first
  std::string recordPath;  // --record: write the run's seed, size and pointer events here
  std::string replayPath;  // --replay: play this recording and print the final state's hash
  int botSeconds = 0;      // --bot: > 0 runs the autoplay bot for this much game time
  std::string botCsvPath;  // --bot-csv: the bot's CSV of the economy over game time
  std::string iconDir;  // non-empty: write the icons there and quit (no save is opened)
};

struct ParseResult {
  std::optional<Options> options;  // set when the program should run
  int exitCode = 0;
  std::string message;  // printed to stdout (exit 0) or stderr (exit 2)
};

constexpr int kDefaultHeadlessFrames = 600;

// `scenes` are the names --scene accepts (the first is the default); --help lists them.
ParseResult ParseCommandLine(const std::vector<std::string>& args, const std::vector<SceneChoice>& scenes = {});
std::string HelpText(const std::vector<SceneChoice>& scenes = {});
// $XDG_DATA_HOME/merge-run, else $HOME/.local/share/merge-run, else ./merge-run-data. A
// relative $XDG_DATA_HOME is ignored, as the base-directory rules say.
std::string DefaultDataDir();

}  // namespace app
