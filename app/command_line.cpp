/*
 * Turns the argument list into Options in one pass, then checks how the options fit together and
 * fills in defaults. The first error ends the parsing through Fail, so a caller gets either a full
 * set of options or a message with an exit code, never both. Checks on combinations wait until the
 * whole list is read, so the order in which options are written does not matter to them. Nothing
 * is opened or created here; paths are only stored.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace app {
namespace {

// Accepts the text only if all of it is one number that fits T: "60" passes, while "", "60x", "
// 60" and "+60" fail. For an unsigned T a minus sign fails too. After trailing text, out may
// already hold the leading number, so it must not be used when this returns false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Leaves the options unset, which tells the caller not to run.
ParseResult Fail(std::string message) {
  return {std::nullopt, 2, message + "\nTry 'mergerun --help'."};
}

// Looks at the arguments as typed, because Options cannot show whether a value such as 540x960 was
// asked for or is just the default.
bool Given(const std::vector<std::string>& args, const char* option) {
  for (const std::string& a : args)
    if (a == option) return true;
  return false;
}

// Combinations that cannot mean anything: a replay takes its seed, size and length from the
// recording and never touches a save; the bot's length is its own.
std::optional<std::string> CheckPlayModes(const std::vector<std::string>& args, const Options& options) {
  // The message names the first clash in the order of this list, not in the order typed.
  if (!options.replayPath.empty()) {
    for (const char* o : {"--record", "--seed", "--size", "--frames", "--data-dir", "--bot"})
      if (Given(args, o)) return std::string("--replay cannot be combined with ") + o + ": the recording decides";
  }
  if (options.botSeconds > 0 && Given(args, "--frames")) return "--bot runs its own length; drop --frames";
  if (options.botSeconds > 0 && Given(args, "--data-dir"))
    return "--bot always plays on a fresh save of its own; drop --data-dir";
  if (!options.botCsvPath.empty() && options.botSeconds == 0) return "--bot-csv needs --bot";
  // The scene check also goes by the typed arguments, so the default scene filled in later does
  // not count as a clash.
  const bool playMode = !options.replayPath.empty() || !options.recordPath.empty() || options.botSeconds > 0;
  if (playMode && Given(args, "--scene")) return "--record, --replay and --bot play the merge game; drop --scene";
  return std::nullopt;
}

}  // namespace

std::string HelpText(const std::vector<SceneChoice>& scenes) {
  std::string text = "Usage: mergerun [options]\n"
         "A merge game: buy items, merge them on a 3x3 board, dress the runner on the treadmill.\n"
         "\n"
         "Options:\n"
         "  --help               show this text and exit\n"
         "  --version            show the version and exit\n"
         "  --data-dir DIR       where saves live (default: $XDG_DATA_HOME/merge-run,\n"
         "                       else ~/.local/share/merge-run)\n"
         "  --headless           run without a window (no rendering)\n"
         "  --frames N           run N fixed frames of 1/60 s, then quit\n"
         "  --seed N             seed the shared random generator (reproducible runs)\n"
         "  --size WxH           window size in pixels (default 540x960)\n"
         "  --screenshot FILE    after the frames (default 60), write a PNG of the last one\n"
         "  --scene NAME         open that scene instead of the game (see below)\n"
         "  --record FILE        record the seed, the screen size and every touch to FILE\n"
         "  --replay FILE        play a recording (fixed 1/60 s frames, a fresh save) and print\n"
         "                       the hash of the final game state\n"
         "  --bot SECONDS        let the autoplay bot play this much game time on a fresh save,\n"
         "                       as fast as the machine goes, then print its report\n"
         "  --bot-csv FILE       with --bot: write gold, income, prices and levels every second\n"
         "  --icons DIR          write the game's icon at 64 to 512 pixels into DIR and exit\n";
  if (!scenes.empty()) {
    text += "\nScenes:\n";
    for (const auto& [name, summary] : scenes) {
      std::string line = "  " + name;
      // Pads the name to 23 columns so the summaries line up, and keeps at least one space after a
      // longer name: a 30-letter name takes 32 columns with its indent and is padded to 33.
      line.resize(std::max<std::size_t>(line.size() + 1, 23), ' ');
      text += line + summary + "\n";
    }
  }
  return text;
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/merge-run";
  // An empty HOME counts as unset, otherwise the path would start at the root. The last resort is
  // relative to the working directory.
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/merge-run";
  return "merge-run-data";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args, const std::vector<SceneChoice>& scenes) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. Returns false when the option is the last argument.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      // Returns at once, so whatever follows --help is not checked, but an error before it is
      // still reported first.
      return {std::nullopt, 0, HelpText(scenes)};
    } else if (arg == "--version") {
      return {std::nullopt, 0, std::string("mergerun ") + MERGERUN_VERSION};
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames") {
      if (!value(v) || !ParseNumber(v, options.frames) || options.frames < 1)
        return Fail("--frames needs a whole number of frames, 1 or more");
    } else if (arg == "--seed") {
      // Parsed into a local first, so options.seed stays unset unless a seed was given; 0 is a
      // seed like the others.
      uint64_t seed = 0;
      if (!value(v) || !ParseNumber(v, seed)) return Fail("--seed needs a non-negative whole number");
      options.seed = seed;
    } else if (arg == "--data-dir") {
      // An empty value is refused here because an empty dataDir later means the default directory.
      if (!value(v) || v.empty()) return Fail("--data-dir needs a directory");
      options.dataDir = v;
    } else if (arg == "--size") {
      // Splits at the first x. In "540x960x2" the height text is "960x2", which ParseNumber
      // refuses, and "540x" leaves an empty height, which fails as well. The test for npos must
      // come first, since the substr calls rely on x.
      const auto x = value(v) ? v.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), options.width) ||
          !ParseNumber(v.substr(x + 1), options.height) || options.width < 64 || options.height < 64 ||
          options.width > 8192 || options.height > 8192)
        return Fail("--size needs WIDTHxHEIGHT, each 64 to 8192 pixels, e.g. 540x960");
    } else if (arg == "--screenshot") {
      if (!value(v) || v.empty()) return Fail("--screenshot needs a file name");
      options.screenshotPath = v;
    } else if (arg == "--scene") {
      if (!value(v) || v.empty()) return Fail("--scene needs a scene name");
      const auto known = std::find_if(scenes.begin(), scenes.end(), [&](const SceneChoice& s) { return s.first == v; });
      // With no scene list given, there is nothing to check against and the name is accepted as it
      // is.
      if (!scenes.empty() && known == scenes.end()) {
        std::string names;
        for (const auto& scene : scenes) names += (names.empty() ? "" : ", ") + scene.first;
        return Fail("unknown scene '" + v + "' (scenes: " + names + ")");
      }
      options.scene = v;
    } else if (arg == "--record") {
      if (!value(v) || v.empty()) return Fail("--record needs a file name");
      options.recordPath = v;
    } else if (arg == "--replay") {
      if (!value(v) || v.empty()) return Fail("--replay needs a recording");
      options.replayPath = v;
    } else if (arg == "--bot") {
      if (!value(v) || !ParseNumber(v, options.botSeconds) || options.botSeconds < 1 || options.botSeconds > 86400)
        return Fail("--bot needs whole seconds of game time, 1 to 86400");
    } else if (arg == "--bot-csv") {
      if (!value(v) || v.empty()) return Fail("--bot-csv needs a file name");
      options.botCsvPath = v;
    } else if (arg == "--icons") {
      if (!value(v) || v.empty()) return Fail("--icons needs a directory");
      options.iconDir = v;
    } else {
      return Fail("unknown option '" + arg + "'");
    }
  }
  if (auto message = CheckPlayModes(args, options)) return Fail(*message);
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  // The first scene in the list is the default, so the order of the caller's list matters.
  if (options.scene.empty() && !scenes.empty()) options.scene = scenes.front().first;
  if (!options.screenshotPath.empty() && options.headless)
    return Fail("--screenshot needs the renderer; it cannot be combined with --headless");
  if (!options.iconDir.empty() && options.headless)
    return Fail("--icons needs the renderer; it cannot be combined with --headless");
  // A negative count means --frames was not given. An explicit count is kept: --frames 10 takes
  // the picture after 10 frames.
  if (!options.screenshotPath.empty() && options.frames < 0) options.frames = 60;
  return {options, 0, ""};
}

}  // namespace app
