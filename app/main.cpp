// The program: parses the command line, opens the save, builds scene 0 and runs the frame
// loop, in a window or headless.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/command_line.h"
#include "app/play_modes.h"
#include "app/scene_build_thread.h"
#include "content/scene_registry.h"
#include "engine/core/file_settings_backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/warm_up.h"
#include "engine/core/world.h"
#include "game/core/game_manager.h"

#ifdef MERGERUN_HAS_WINDOW
#include "app/icon_render.h"
#include "engine/platform/native_app.h"
#include "engine/render/gl/program_binary_cache.h"
#include "engine/render/font_atlas.h"
#endif
#ifdef MERGERUN_HAS_AUDIO
#include "engine/audio/audio_backend_loader.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/openal_audio_backend.h"
#endif

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int RunHeadless(engine::World& world, const app::Options& options) {
  const int frames = options.frames > 0 ? options.frames : app::kDefaultHeadlessFrames;
  int ran = 0;
  for (; ran < frames && !stopRequested; ++ran) world.Step(1.0f / 60.0f);
  const GameManager* gm = world.FindComponent<GameManager>();
  std::printf("headless: ran %d frames (%.2f s of game time), %zu scene objects, gold %d, income %d\n", ran,
              ran / 60.0, world.ObjectCount(), gm ? gm->currentGold : 0, gm ? gm->currentIncome : 0);
  return 0;
}

// The scenes --scene accepts, the default first.
std::vector<app::SceneChoice> SceneChoices() {
  std::vector<app::SceneChoice> choices;
  for (const content::SceneEntry& entry : content::SceneRegistry::Entries())
    choices.emplace_back(std::string(entry.name), std::string(entry.summary));
  return choices;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Before any thread starts. The software GL driver allocates and frees several MB of
  // binned triangles a frame, in sizes that vary with what is drawn; with the allocator's
  // defaults its large blocks move from mapped memory into the heap once the first is freed,
  // every thread that allocates gets an arena of its own, and the free space left between
  // live blocks grows with play (an hour's windowed play held 5-11 MB of free heap). Fixed
  // thresholds keep large blocks mapped and hand the heap's top back as it frees; two arenas
  // keep the free space in one place (15 minutes of play: 0.4-0.8 MB free heap).
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
  const app::ParseResult parsed =
      app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), SceneChoices());
  if (!parsed.options) {
    std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
    return parsed.exitCode;
  }
  const app::Options& options = *parsed.options;
  if (!options.iconDir.empty()) {
#ifdef MERGERUN_HAS_WINDOW
    return app::IconRender::Run(options.iconDir);
#else
    engine::Log::Error("this build has no renderer: it cannot draw the icons");
    return 1;
#endif
  }
#ifdef MERGERUN_HAS_WINDOW
  const bool windowed = !options.headless;
#else
  const bool windowed = false;
  if (!options.screenshotPath.empty()) {
    std::fprintf(stderr, "--screenshot needs the renderer, which this build has not (it runs without a window)\n"
                         "Try 'mergerun --help'.\n");
    return 2;
  }
#endif
  // A run without a window (--headless, or a build that has none) stops on Ctrl-C or SIGTERM
  // between frames and saves; with a window, the window system turns them into a quit
  // request of its own.
  if (!windowed) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }

#ifdef MERGERUN_HAS_WINDOW
  // Programs linked once load from the driver's binaries on later starts (no GLSL compile).
  if (windowed) engine::ProgramBinaryCache::SetDirectory(engine::ProgramBinaryCache::DefaultDirectory("mergerun"));
#endif

  if (app::IsPlayMode(options)) return app::RunPlayMode(options, [] { return stopRequested != 0; });

  if (options.seed) engine::Random::Seed(*options.seed);
  engine::SettingsStore::UseBackend(std::make_unique<engine::FileSettingsBackend>(options.dataDir));

  int code = 0;
  {
    engine::World world;
    // What the scene would make at first use (GPU copies, collision trees, sounds) is made
    // in spare time of the frames after its first one.
    world.AddSystem<engine::WarmUp>();
#ifdef MERGERUN_HAS_AUDIO
    // Real sound when a device exists; silent (one log line) when there is none. The device
    // opens on a thread of its own while the window opens; the game plays silent until then
    // and its sounds move over to the device as they are.
    if (!options.headless) {
      engine::OpenAlAudioBackend::QuietLibraryLogs();
      world.AddSystem<engine::AudioEngine>();
      world.AddSystem<engine::AudioBackendLoader>(world, [] { return engine::OpenAlAudioBackend::CreateOrSilent(); });
    }
#endif
    content::SceneRegistry::Register(world, options.scene);
#ifdef MERGERUN_HAS_WINDOW
    if (!options.headless) {
      // The text's distance fields are baked meanwhile too, on threads of their own; the
      // first frame's text waits for whatever is left.
      engine::FontAtlas::Default().BakeAllInBackground();
      // The scene builds on a thread of its own while the window and GL context open.
      app::SceneBuildThread build(world);
      engine::NativeAppOptions window;
      window.width = options.width;
      window.height = options.height;
      window.frames = options.frames;
      window.screenshotPath = options.screenshotPath;
      window.onContextReady = [&build] { build.Finish(); };
      code = engine::RunNativeApp(world, window);
      build.Finish();
    } else {
      world.LoadSceneNow(0);
      code = RunHeadless(world, options);
    }
#else
    world.LoadSceneNow(0);
    if (!options.headless) engine::Log::Info("this build has no window; running headless");
    code = RunHeadless(world, options);
#endif
  }
  // Quitting flushes the save: nothing written before this point is lost.
  engine::SettingsStore::Flush();
  return code;
}
