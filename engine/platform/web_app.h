// The browser build's page loop: a WebGL2 context on the page's canvas, the canvas sized in
// device pixels (devicePixelRatio) and following resizes and turns of the phone, the frame
// loop on requestAnimationFrame, touch and mouse input, pause while the page is hidden, sound
// unlocked by the first touch, haptics through navigator.vibrate, and log lines on the
// browser console. Only compiled under emscripten.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/web_input.h"

namespace engine {

struct WebAppOptions {
  // The canvas the game draws on and takes touches from (a CSS selector).
  std::string canvasSelector = "#canvas";
  // Called after every frame the loop steps (the page's test hook counts frames with it).
  std::function<void()> afterFrame;
};

class WebApp {
 public:
  // Longest real-time step one frame may take: a stall (a busy page, a debugger) must not
  // turn into a burst of catch-up simulation. The physics cap of Time applies on top.
  static constexpr float kMaxFrameDelta = 0.1f;
  // Device pixels per CSS pixel times this is the reported screen density: a CSS pixel is
  // about a phone's density-independent pixel.
  static constexpr float kDpiPerCssPixelRatio = 160.0f;

  // Starts the page loop for `world` and returns at once; from then on the browser calls the
  // loop on every animation frame for the life of the page, so `world` must outlive it (keep
  // it in static storage). Adds the world's Renderer when a WebGL2 context could be made (else
  // logs one error and runs the game without drawing). One app per page: a second call logs
  // an error and returns false.
  static bool Start(World& world, WebAppOptions options = {});

  // Sends the engine's log lines to the browser console at their level (errors as console
  // errors). Start does it too; call it first when something logs before Start.
  static void UseConsoleLog();

  // The running app, or null before Start.
  static WebApp* Current() { return current_; }

  World& GetWorld() const { return world_; }
  // Frames stepped so far.
  long long FramesStepped() const { return framesStepped_; }
  bool Paused() const { return paused_; }
  bool HasRenderer() const { return context_ > 0; }
  // Whether a touch, click or key press has let the page make sound yet.
  bool AudioUnlocked() const { return audioUnlocked_; }
  // The canvas size in device pixels.
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }

  // The latest pointer samples the page delivered (at most 256), oldest first.
  const std::vector<WebInput::Sample>& RecentPointers() const { return recentPointers_; }

  // Called by the page's event handlers (public only for them).
  void DeliverPointer(const WebInput::Sample& sample);
  bool OnFrame(double timeMs);
  void OnVisibility(bool hidden);
  void OnUserGesture();
  void OnContextLost();
  void OnContextRestored();

 private:
  WebApp(World& world, WebAppOptions options);
  bool CreateContext();
  void FollowCanvasSize();
  void InstallInput();

  World& world_;
  WebAppOptions options_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE; <= 0 when there is none
  bool contextLost_ = false;
  double cssWidth_ = 0, cssHeight_ = 0, pixelRatio_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  double lastStepMs_ = -1;  // < 0: the next frame starts the clock afresh
  long long framesStepped_ = 0;
  bool paused_ = false;
  bool audioUnlocked_ = false;
  std::vector<WebInput::Sample> recentPointers_;

  static inline WebApp* current_ = nullptr;
};

}  // namespace engine
