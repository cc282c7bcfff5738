/*
 * Carries out a replay, a recording or a bot run, with the replay taking priority when several are
 * asked for. Prepare seeds the random numbers, sets the screen size and installs an
 * ObservedSettingsBackend before it builds scene 0; then a player, a bot or a recorder joins the
 * world and Run steps it. A run that gets through ends with a hash of the world and the live
 * settings, so a recording and its replay can be compared by one printed value. The hash has to be
 * taken inside the block that owns the world.
 */
#include "app/play_modes.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "app/bot.h"
#include "app/bot_journal.h"
#include "app/observed_settings_backend.h"
#include "app/replay_player.h"
#include "app/replay_reader.h"
#include "app/replay_recorder.h"
#include "app/state_hash.h"
#include "content/scenes.h"
#include "engine/core/file_settings_backend.h"
#include "engine/core/log.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/time.h"
#include "engine/core/warm_up.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/ui/pointer_input.h"

#ifdef MERGERUN_HAS_WINDOW
#include "engine/platform/native_app.h"
#include "engine/render/gl/renderer.h"
#endif

namespace app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Keeps a machine-driven run's output readable: the game's info lines are dropped, warnings
// and errors still go to stderr and are counted (the soak's "no error line").
class QuietLog {
 public:
  // The sink holds `this`, so the object must stay at one address until the destructor puts the
  // former sink back; that is why copying is deleted below.
  QuietLog() {
    previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Info) return;
      ++(level == engine::LogLevel::Error ? errors : warnings);
      std::fprintf(stderr, "%s: %.*s\n", level == engine::LogLevel::Error ? "error" : "warning",
                   static_cast<int>(text.size()), text.data());
    });
  }
  ~QuietLog() { engine::Log::SetSink(previous_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
  int errors = 0, warnings = 0;

 private:
  engine::Log::Sink previous_;
};

// Steps `world` for `frames` fixed frames (-1: until `done` or a stop), headless or in a
// window. Returns the exit code of the window (0 headless).
int Run(engine::World& world, const Options& options, std::int64_t frames, const std::function<bool()>& stop,
        const std::function<bool()>& done) {
#ifdef MERGERUN_HAS_WINDOW
  if (!options.headless) {
    engine::NativeAppOptions window;
    window.width = options.width;
    window.height = options.height;
    // The window gets only a frame limit; `stop` and `done` are used by the headless loop. A count
    // that is not positive is passed as -1.
    window.frames = frames > 0 ? static_cast<int>(frames) : -1;
    window.screenshotPath = options.screenshotPath;
    window.fixedStep = true;
    return engine::RunNativeApp(world, window);
  }
#endif
  if (!options.headless) engine::Log::Info("this build has no window; running headless");
  // Whichever comes first ends the loop: with `frames` 600 at most 600 steps run, fewer if `stop`
  // or `done` turns true; with -1 only those two end it. Both are asked between steps, so a stop
  // leaves the current frame complete.
  for (std::int64_t i = 0; (frames < 0 || i < frames) && !stop() && !done(); ++i) world.Step(kFrame);
  return 0;
}

// Seeds the game, sets the screen, installs the store and builds scene 0.
ObservedSettingsBackend& Prepare(engine::World& world, std::uint64_t seed, int width, int height,
                                 std::unique_ptr<engine::SettingsBackend> inner,
                                 std::optional<engine::SettingsValues> start = std::nullopt) {
  // Seeding comes before the scene is built, so random numbers drawn while building it follow from
  // the seed too.
  engine::Random::Seed(seed);
  engine::Screen::SetSize(width, height);
  auto observed = std::make_unique<ObservedSettingsBackend>(std::move(inner), std::move(start));
  // Taken before the move: the store owns the backend from here on, and the reference holds until
  // another backend is installed.
  ObservedSettingsBackend& ref = *observed;
  engine::SettingsStore::UseBackend(std::move(observed));
  // What the scene would make at first use is made in the frames after its first one.
  world.AddSystem<engine::WarmUp>();
  content::RegisterScenes(world);
  world.LoadSceneNow(0);
  return ref;
}

int Replay(const Options& options, const std::function<bool()>& stop) {
  std::string error;
  // Reads the recording to its end before anything is set up, so a damaged one is refused without
  // playing a frame. It also yields the end frame, which a streaming reader learns only at the
  // last line.
  const auto endFrame = ReplayReader::Validate(options.replayPath, error);
  if (!endFrame) {
    std::fprintf(stderr, "mergerun: refusing the recording %s: %s\n", options.replayPath.c_str(), error.c_str());
    return 2;
  }
  // A second reader, because Validate used up its own. It is declared ahead of the world since
  // ReplayPlayer keeps a reference to it.
  ReplayReader reader;
  if (!reader.Open(options.replayPath)) {
    std::fprintf(stderr, "mergerun: refusing the recording %s: %s\n", options.replayPath.c_str(), reader.Error().c_str());
    return 2;
  }
  const ReplayHeader& header = reader.Header();
  // The recorded size replaces the one from the command line: the positions in the recording
  // belong to a screen of that size.
  Options run = options;
  run.width = header.width;
  run.height = header.height;
  QuietLog log;
  int code = 0;
  std::string hash;
  {
    engine::World world;
    ObservedSettingsBackend& store = Prepare(world, header.seed, header.width, header.height,
                                             std::make_unique<engine::MemorySettingsBackend>(), header.save);
    ReplayPlayer& player = world.AddSystem<ReplayPlayer>(reader);
    code = Run(world, run, *endFrame, stop, [&] { return engine::Time::FrameCount() >= *endFrame; });
    // The file is read again while playing, so a read error can still turn up here; the hash of
    // such a run would mean nothing.
    if (player.Failed()) {
      std::fprintf(stderr, "mergerun: the recording %s broke off: %s\n", options.replayPath.c_str(),
                   player.Error().c_str());
      return 2;
    }
    hash = StateHash::Hex(StateHash::Of(world, store.Current()));
    std::printf("replay: %" PRId64 " frames (%.2f s of game time), state hash %s\n", engine::Time::FrameCount(),
                engine::Time::FrameCount() / 60.0, hash.c_str());
    // Reached when the run ended early, for example on a stop request: at frame 300 of 600 the
    // exit code becomes 1, unless the window already gave a nonzero one.
    if (engine::Time::FrameCount() < *endFrame) {
      std::fprintf(stderr, "mergerun: the replay stopped at frame %" PRId64 " of %" PRId64 "\n",
                   engine::Time::FrameCount(), *endFrame);
      code = code ? code : 1;
    }
  }
  engine::SettingsStore::UseBackend(nullptr);
  return code;
}

int RecordOrBot(const Options& options, const std::function<bool()>& stop) {
  const bool bot = options.botSeconds > 0;
  // A bot's run is reproducible without a seed (1); a player's recording gets a fresh one,
  // written into the recording.
  const std::uint64_t seed = options.seed ? *options.seed : bot ? 1 : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
  std::unique_ptr<engine::SettingsBackend> inner;
  if (bot)
    inner = std::make_unique<engine::MemorySettingsBackend>();  // never the player's save
  else
    inner = std::make_unique<engine::FileSettingsBackend>(options.dataDir);

  // Declared before the world so that it outlives it; a player's recording keeps the normal log.
  std::unique_ptr<QuietLog> log;
  if (bot) log = std::make_unique<QuietLog>();
  std::FILE* csv = nullptr;
  if (!options.botCsvPath.empty()) {
    csv = std::fopen(options.botCsvPath.c_str(), "w");
    if (!csv) {
      std::fprintf(stderr, "mergerun: cannot write %s\n", options.botCsvPath.c_str());
      return 1;
    }
  }
  int code = 0;
  {
    engine::World world;
    ObservedSettingsBackend& store = Prepare(world, seed, options.width, options.height, std::move(inner));
    ReplayRecorder recorder;
    if (!options.recordPath.empty()) {
      std::string error;
      // The header takes the seed actually used, which may be a fresh random one, and the save as
      // it was loaded; a replay needs both to start from the same state.
      if (!recorder.Open(options.recordPath, {seed, options.width, options.height, store.Loaded()}, error)) {
        std::fprintf(stderr, "mergerun: %s\n", error.c_str());
        if (csv) std::fclose(csv);
        return 1;
      }
      recorder.Attach(world);
    }
    BotJournal* journal = nullptr;
    Bot* player = nullptr;
    if (bot) {
      player = &world.AddSystem<Bot>();
      journal = &world.AddSystem<BotJournal>(csv);
#ifdef MERGERUN_HAS_WINDOW
      // The renderer is looked up on each call and may be absent; the figures are then default
      // values.
      journal->SetGpuProbe([&world] {
        const engine::Renderer* renderer = world.GetSystem<engine::Renderer>();
        return renderer ? renderer->CacheStats() : engine::GpuCacheStats{};
      });
#endif
    }
    // For a bot, 90 seconds are 5400 frames and `options.frames` is not looked at. Otherwise a
    // given count wins, then the headless default, and a windowed recording has no frame limit.
    const std::int64_t frames = bot ? std::int64_t{options.botSeconds} * 60
                                    : options.frames > 0 ? options.frames
                                    : options.headless  ? kDefaultHeadlessFrames
                                                        : -1;
    code = Run(world, options, frames, stop, [] { return false; });
    const std::string hash = StateHash::Hex(StateHash::Of(world, store.Current()));
    if (!options.recordPath.empty()) {
      std::string error;
      if (!recorder.Finish(engine::Time::FrameCount(), error)) {
        std::fprintf(stderr, "mergerun: %s: %s\n", options.recordPath.c_str(), error.c_str());
        code = 1;
      } else {
        std::printf("record: wrote %s (%" PRId64 " frames, seed %" PRIu64 "), state hash %s\n",
                    options.recordPath.c_str(), engine::Time::FrameCount(), seed, hash.c_str());
      }
    }
    if (bot) {
      const Bot::Counts& a = player->Actions();
      std::printf("bot: seed %" PRIu64 ", %d x %d, state hash %s\n", seed, options.width, options.height, hash.c_str());
      std::printf("actions: %d taps (%d add, %d income, %d treadmill, %d boost, %d panel), %d drags (%d merges, %d "
                  "equips, %d energy drinks, %d to the bin)\n",
                  a.taps, a.addTaps, a.incomeTaps, a.treadmillTaps, a.boostTaps, a.panelTaps, a.drags, a.merges,
                  a.equips, a.energyDrinks, a.trashed);
      std::printf("%s", journal->Report().c_str());
      std::printf("log: %d error lines, %d warning lines\n", log->errors, log->warnings);
    }
  }
  // Closed after the world, whose BotJournal was given this pointer. fclose writes out what is
  // still buffered, so its result can reveal a failed write; an earlier nonzero exit code is kept.
  if (csv && std::fclose(csv) != 0) code = code ? code : 1;
  // Quitting flushes the save (a recording plays on the player's own).
  engine::SettingsStore::Flush();
  return code;
}

}  // namespace

bool IsPlayMode(const Options& options) {
  return !options.replayPath.empty() || !options.recordPath.empty() || options.botSeconds > 0;
}

int RunPlayMode(const Options& options, const std::function<bool()>& stopRequested) {
  return options.replayPath.empty() ? RecordOrBot(options, stopRequested) : Replay(options, stopRequested);
}

}  // namespace app
