#include "engine/platform/native_app.h"

#include <cstdio>

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/native_input.h"
#include "engine/platform/screenshot.h"
#include "engine/render/gl/gl_headers.h"
#include "engine/render/gl/renderer.h"

#include "engine/physics/screen.h"

namespace engine {
namespace {

// Longest real-time step one frame may take: a stall (window drag, debugger) must not turn
// into a burst of catch-up simulation.
constexpr float kMaxFrameDelta = 0.1f;
constexpr float kFixedDelta = 1.0f / 60.0f;
// Frames between returns of the allocator's free pages to the system (about 5 s at 60 fps).
constexpr int kTrimFrames = 300;

struct SdlSession {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool initialised = false;
  ~SdlSession() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (initialised) SDL_Quit();
  }
};

void UseOffscreenWithoutDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool noDisplay = (!display || !*display) && (!wayland || !*wayland);
  // An explicit SDL_VIDEODRIVER wins (SDL reads the environment before a hint of normal
  // priority); otherwise skip the display probes that cannot succeed. A hint, not setenv:
  // the caller may be building the scene on another thread meanwhile, and setenv races with
  // every getenv in the process.
  if (noDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

// Turns the read-back rows into the picture and encodes and writes it on a thread of its
// own, so that work (the PNG's deflate most of all) runs while the window and the GL context
// close rather than before; where no thread can start it is done here. The result says
// whether the file was written.
std::future<bool> WriteScreenshot(const std::string& path, int width, int height, std::vector<std::uint8_t> rgba) {
  auto read = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
  auto write = [path, width, height, read] {
    return Screenshot::WritePng(path, width, height, Screenshot::FromRgba(*read, width, height));
  };
  try {
    return std::async(std::launch::async, write);
  } catch (const std::system_error&) {
  }
  std::promise<bool> written;
  written.set_value(write());
  return written.get_future();
}

int RunWindow(World& world, const NativeAppOptions& options, std::future<bool>& screenshot) {
  UseOffscreenWithoutDisplay();
  SdlSession sdl;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("native app: SDL cannot start video: ") + SDL_GetError());
    return 1;
  }
  sdl.initialised = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.alphaChannel ? 8 : 0);
  const int width = std::max(options.width, 1), height = std::max(options.height, 1);
  sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) {
    Log::Error(std::string("native app: no window: ") + SDL_GetError());
    return 1;
  }
  sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.context) {
    Log::Error(std::string("native app: no OpenGL ES 3.0 context: ") + SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(sdl.window, sdl.context);
  if (options.onContextReady) options.onContextReady();
  // The offscreen driver accepts a swap interval but never waits for a display: pace it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool vsync = SDL_GL_SetSwapInterval(1) == 0 && !(driver && std::string(driver) == "offscreen");
  Log::Info(std::string("native app: ") + (driver ? driver : "?") + ", " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  Renderer* renderer = world.GetSystem<Renderer>();
  if (!renderer) renderer = &world.AddSystem<Renderer>(world);
  // A desktop context is not lost under the game, so a model's normals, uvs and colours can
  // live in its GPU copy alone (they are read back when the renderer lets go at the end).
  renderer->SetFreeDrawOnlyAttributes(true);
  std::size_t attributeBytesFreed = 0;
  NativeInput input(world, sdl.window);
  auto updateSize = [&] {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl.window, &w, &h);
    renderer->SetViewportSize(w, h);
    input.SetDrawableSize(w, h);
    // Cameras and the UI read the screen size; keep it the drawable's, in pixels.
    Screen::SetSize(w, h);
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(sdl.window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0) Screen::SetDpi(dpi);
  };
  updateSize();

  const bool fixedFrames = options.frames > 0 || !options.screenshotPath.empty() || options.onLastFrame;
  const int frameLimit = options.frames > 0 ? options.frames : (fixedFrames ? 1 : -1);
  int code = 0;
  // Nothing else bounds how far the loop runs ahead of the driver (fixed-frame runs never
  // wait for a display, and the offscreen driver never waits at all), and a software
  // driver keeps every queued frame's buffers alive: memory grew with the frames queued.
  // Waiting for the previous frame's fence after each swap keeps at most one in flight.
  GLsync inFlight = nullptr;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
  for (int frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_KEYDOWN:
          if (event.key.keysym.sym == SDLK_ESCAPE) quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
            updateSize();
          input.Handle(event);
          break;
        default: input.Handle(event); break;
      }
    }
    if (quit) break;

    const Uint64 now = SDL_GetPerformanceCounter();
    const float real = float(double(now - last) / ticksPerSecond);
    last = now;
    world.Step(fixedFrames || options.fixedStep ? kFixedDelta : std::clamp(real, 0.0f, kMaxFrameDelta));
    // Free heap pages go back to the system at two moments. After a frame's uploads left
    // attributes to the GPU: they were mostly allocated by the scene's build thread, in an
    // arena this thread never reuses. And every kTrimFrames frames: the software GL driver
    // allocates and frees several MB of binned triangles a frame, in sizes that vary with
    // what is drawn, and the allocator keeps the highest level that ever reached resident
    // (an hour's play crept about 7 MB up in held free heap while the heap in use stayed
    // flat). glibc returns free pages only at the top of the main arena by itself.
    const std::size_t freed = renderer->CacheStats().attributeBytesFreed;
    if (freed != attributeBytesFreed || (frame + 1) % kTrimFrames == 0) {
      attributeBytesFreed = freed;
#if defined(__GLIBC__)
      malloc_trim(0);
#endif
    }

    const bool lastFrame = frameLimit > 0 && frame + 1 == frameLimit;
    if (lastFrame && !options.screenshotPath.empty()) {
      // The back buffer still holds this frame until the swap.
      auto rgba = Screenshot::ReadRgba(renderer->ViewportWidth(), renderer->ViewportHeight());
      screenshot =
          WriteScreenshot(options.screenshotPath, renderer->ViewportWidth(), renderer->ViewportHeight(), std::move(rgba));
    }
    if (lastFrame && options.onLastFrame &&
        !options.onLastFrame(renderer->ViewportWidth(), renderer->ViewportHeight()))
      code = 1;
    if (lastFrame) {
      const RenderStats& stats = renderer->Stats();
      char line[160];
      std::snprintf(line, sizeof line,
                    "native app: last frame: %d draw calls, %d objects, %d triangles, %d sprite quads, render "
                    "%.2f ms (engine %.2f ms)",
                    stats.drawCalls, stats.objects, stats.triangles, stats.spriteQuads, stats.submitMs,
                    stats.prepareMs);
      Log::Info(line);
    }
    SDL_GL_SwapWindow(sdl.window);
    if (inFlight) {
      glClientWaitSync(inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(5) * 1000 * 1000 * 1000);
      glDeleteSync(inFlight);
    }
    inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without vsync (offscreen, some drivers) keep to the frame rate target rather than spin.
    if (!vsync && !fixedFrames) {
      const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
      const double spent = double(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
      const double wait = 1.0 / fps - spent;
      if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
  }
  if (inFlight) glDeleteSync(inFlight);
  renderer->ReleaseGpuResources();
  return code;
}

}  // namespace

int RunNativeApp(World& world, const NativeAppOptions& options) {
  std::future<bool> screenshot;
  int code = RunWindow(world, options, screenshot);
  // The window is closed; the screenshot is waited for here, and a file that could not be
  // written fails the run as before.
  if (screenshot.valid()) {
    if (screenshot.get())
      Log::Info("native app: wrote " + options.screenshotPath);
    else
      code = 1;
  }
  return code;
}

}  // namespace engine
