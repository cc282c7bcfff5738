#ifdef __EMSCRIPTEN__
#include "engine/platform/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/audio/haptics.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/screen.h"
#include "engine/platform/web_input.h"
#include "engine/render/gl/renderer.h"
#include "engine/ui/pointer_input.h"

// Log lines go to the browser console at their own level, so an engine error shows as a
// console error (the browser tests watch for those).
EM_JS(void, mergerun_console, (int level, const char* text), {
  var line = UTF8ToString(text);
  if (level == 2) console.error(line);
  else if (level == 1) console.warn(line);
  else console.log(line);
});

// Resumes every audio context emscripten's OpenAL made. Browsers start them suspended and
// let a page resume them only from a user gesture (iOS also suspends them after a call).
EM_JS(void, mergerun_resume_audio, (), {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var context = AL.contexts[id];
    if (context && context.audioCtx && context.audioCtx.state !== 'running') context.audioCtx.resume();
  }
});

// Suspends them while the page is hidden, so nothing sounds from a page the player left.
EM_JS(void, mergerun_suspend_audio, (), {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var context = AL.contexts[id];
    if (context && context.audioCtx && context.audioCtx.state === 'running') context.audioCtx.suspend();
  }
});

// navigator.vibrate does not exist everywhere (iOS Safari): there, pulses do nothing.
EM_JS(void, mergerun_vibrate, (int milliseconds), {
  try {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
  } catch (e) {
  }
});

// The page's loader may have made the canvas's context already, while the game downloaded
// (Module.preparedContextAttributes: what it asked for; the link's GL_PREINITIALIZED_CONTEXT
// makes emscripten take that context as it is). Returns the names of the attributes it made
// differently from the ones given here, "" when they agree or the page made none. The caller
// frees the string.
EM_JS(char*, mergerun_prepared_context_differences,
      (int alpha, int depth, int stencil, int antialias, int premultipliedAlpha, int preserveDrawingBuffer), {
  var made = Module['preparedContextAttributes'];
  var wanted = { alpha: !!alpha, depth: !!depth, stencil: !!stencil, antialias: !!antialias,
                 premultipliedAlpha: !!premultipliedAlpha, preserveDrawingBuffer: !!preserveDrawingBuffer };
  var differences = [];
  if (made && Module['preinitializedWebGLContext']) {
    for (var name in wanted) if (!!made[name] !== wanted[name]) differences.push(name);
  }
  var text = differences.join(', ');
  var size = lengthBytesUTF8(text) + 1, out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// When the first frame starts, for the startup measurement.
EM_JS(void, mergerun_note_first_frame_start, (), {
  if (typeof performance !== 'undefined' && performance.mark) performance.mark('mergerun:first-frame-start');
});

// The page's first drawn frame, for the page and the startup measurement.
EM_JS(void, mergerun_note_first_frame, (), {
  if (typeof performance !== 'undefined') Module['firstFrameTime'] = performance.now();
  if (typeof performance !== 'undefined' && performance.mark) performance.mark('mergerun:first-frame');
  if (typeof Module['onFirstFrame'] === 'function') Module['onFirstFrame']();
});

namespace engine {
namespace {

EM_BOOL OnAnimationFrame(double timeMs, void* userData) { return static_cast<WebApp*>(userData)->OnFrame(timeMs); }

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* userData) {
  static_cast<WebApp*>(userData)->OnVisibility(event->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnContextLostEvent(int, const void*, void* userData) {
  static_cast<WebApp*>(userData)->OnContextLost();
  return EM_TRUE;  // prevents the default, which would rule out getting the context back
}

EM_BOOL OnContextRestoredEvent(int, const void*, void* userData) {
  static_cast<WebApp*>(userData)->OnContextRestored();
  return EM_TRUE;
}

// Haptics only reach the page after a gesture (browsers block vibration before one).
bool hapticsAllowed = false;
void VibrateHook(HapticImpact, int milliseconds) {
  if (hapticsAllowed) mergerun_vibrate(milliseconds);
}

std::unique_ptr<WebInput> input;

}  // namespace

void WebApp::UseConsoleLog() {
  Log::SetSink([](LogLevel level, std::string_view text) {
    const std::string line(text);
    mergerun_console(level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0, line.c_str());
  });
}

WebApp::WebApp(World& world, WebAppOptions options) : world_(world), options_(std::move(options)) {}

bool WebApp::Start(World& world, WebAppOptions options) {
  if (current_) {
    Log::Error("web app: already running");
    return false;
  }
  UseConsoleLog();
  // Lives as long as the page: the browser keeps calling into it.
  current_ = new WebApp(world, std::move(options));
  WebApp& app = *current_;

  app.FollowCanvasSize();
  if (app.CreateContext()) {
    Renderer* renderer = world.GetSystem<Renderer>();
    if (!renderer) renderer = &world.AddSystem<Renderer>(world);
    renderer->SetViewportSize(app.pixelWidth_, app.pixelHeight_);
  }
  // Silent (and muted) until the first gesture, when the OpenAL backend is made: an audio
  // context made then starts running at once, with no console complaint.
  world.GetOrAddSystem<AudioEngine>().SetMuted(true);
  Haptics::SetPlatformHook(&VibrateHook);
  app.InstallInput();
  emscripten_set_visibilitychange_callback(&app, EM_FALSE, &OnVisibilityChange);
  EmscriptenVisibilityChangeEvent visibility{};
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) app.paused_ = visibility.hidden != 0;
  emscripten_request_animation_frame_loop(&OnAnimationFrame, &app);
  return true;
}

bool WebApp::CreateContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // the game paints every pixel; an opaque canvas composites cheaper
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_TRUE;
  attributes.premultipliedAlpha = EM_TRUE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;
  // The renderer draws with WebGL2's core alone. Enabling every extension the browser offers
  // (emscripten's default) asks for each in turn at context creation, tens of milliseconds
  // of the page's start on a software-rendered browser, for nothing the renderer calls.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const char* canvas = options_.canvasSelector.c_str();
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
  if (context <= 0) {
    Log::Error("web app: this browser gives no WebGL2 context (error " + std::to_string(int(context)) +
               "); the game runs without drawing");
    context_ = 0;
    return false;
  }
  emscripten_webgl_make_context_current(context);
  context_ = int(context);
  char* differences = mergerun_prepared_context_differences(attributes.alpha, attributes.depth, attributes.stencil,
                                                            attributes.antialias, attributes.premultipliedAlpha,
                                                            attributes.preserveDrawingBuffer);
  if (*differences)
    Log::Error(std::string("web app: the page made the canvas's WebGL context with other attributes than the game's (") +
               differences + "): keep web/shell/loader.js in step with WebApp::CreateContext");
  std::free(differences);
  emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE,
                                           reinterpret_cast<em_webgl_context_callback>(&OnContextLostEvent));
  emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE,
                                               reinterpret_cast<em_webgl_context_callback>(&OnContextRestoredEvent));
  return true;
}

void WebApp::FollowCanvasSize() {
  const char* canvas = options_.canvasSelector.c_str();
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
  if (cssWidth == cssWidth_ && cssHeight == cssHeight_ && ratio == pixelRatio_) return;
  cssWidth_ = cssWidth;
  cssHeight_ = cssHeight;
  pixelRatio_ = ratio;
  // The drawing buffer matches the device pixels the canvas covers, so nothing is scaled by
  // the browser (sharp on a phone's dense screen).
  pixelWidth_ = std::max(1, int(std::lround(cssWidth * ratio)));
  pixelHeight_ = std::max(1, int(std::lround(cssHeight * ratio)));
  // Setting a canvas's size, even to the one it has, may make its drawing buffer anew (the
  // page's loader has often sized it already).
  int width = 0, height = 0;
  if (emscripten_get_canvas_element_size(canvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width != pixelWidth_ ||
      height != pixelHeight_)
    emscripten_set_canvas_element_size(canvas, pixelWidth_, pixelHeight_);
  Screen::SetSize(pixelWidth_, pixelHeight_);
  Screen::SetDpi(float(ratio) * kDpiPerCssPixelRatio);
  if (Renderer* renderer = world_.GetSystem<Renderer>()) renderer->SetViewportSize(pixelWidth_, pixelHeight_);
}

void WebApp::InstallInput() {
  input = std::make_unique<WebInput>(
      options_.canvasSelector, [this](const WebInput::Sample& sample) { DeliverPointer(sample); },
      [this] { OnUserGesture(); });
}

void WebApp::DeliverPointer(const WebInput::Sample& sample) {
  // Queued for the next frame's input step, like every platform's events.
  PointerInput& pointers = PointerInput::Of(world_);
  const int finger = int(sample.id);
  switch (sample.phase) {
    case WebInput::Phase::Down: pointers.Press(finger, sample.position); break;
    case WebInput::Phase::Move: pointers.Move(finger, sample.position); break;
    case WebInput::Phase::Up: pointers.Release(finger, sample.position); break;
    case WebInput::Phase::Cancel: pointers.Cancel(finger); break;
  }
  recentPointers_.push_back(sample);
  if (recentPointers_.size() > 256) recentPointers_.erase(recentPointers_.begin(), recentPointers_.begin() + 128);
}

bool WebApp::OnFrame(double timeMs) {
  if (paused_) return EM_TRUE;
  // The frame rate target: on a faster display (90, 120 Hz) skip the callbacks that come
  // much sooner than the target's period; at or below the target, step every one.
  const int target = Time::TargetFrameRate();
  if (lastStepMs_ >= 0 && target > 0 && timeMs - lastStepMs_ < 0.6 * 1000.0 / target) return EM_TRUE;
  // The first frame, and the first after the page comes back, take one nominal frame: the
  // time the page was away (or loading) is not game time.
  const float nominal = 1.0f / float(target > 0 ? target : 60);
  const float delta = lastStepMs_ < 0 ? nominal : std::clamp(float((timeMs - lastStepMs_) / 1000.0), 0.0f, kMaxFrameDelta);
  lastStepMs_ = timeMs;

  if (framesStepped_ == 0) mergerun_note_first_frame_start();
  FollowCanvasSize();
  if (context_ > 0 && !contextLost_) emscripten_webgl_make_context_current(context_);
  world_.Step(delta);
  ++framesStepped_;
  if (framesStepped_ == 1) mergerun_note_first_frame();
  if (options_.afterFrame) options_.afterFrame();
  return EM_TRUE;
}

void WebApp::OnVisibility(bool hidden) {
  if (hidden == paused_) return;
  paused_ = hidden;
  if (hidden) {
    // The settings backend flushes on the same event; sound stops with the game.
    if (audioUnlocked_) mergerun_suspend_audio();
  } else {
    lastStepMs_ = -1;  // resume without a jump in time
    if (audioUnlocked_) mergerun_resume_audio();
  }
}

void WebApp::OnUserGesture() {
  if (!audioUnlocked_) {
    audioUnlocked_ = true;
    hapticsAllowed = true;
    AudioEngine& audio = world_.GetOrAddSystem<AudioEngine>();
    audio.SetBackend(OpenAlAudioBackend::CreateOrSilent());
    audio.SetMuted(false);
  }
  mergerun_resume_audio();
}

void WebApp::OnContextLost() {
  contextLost_ = true;
  Log::Warning("web app: the WebGL context was lost; drawing stops until the browser restores it");
}

void WebApp::OnContextRestored() {
  contextLost_ = false;
  // Every GL object died with the old context: the renderer makes them anew on its next frame.
  if (Renderer* renderer = world_.GetSystem<Renderer>()) renderer->ReleaseGpuResources();
  Log::Info("web app: the WebGL context is back");
}

}  // namespace engine
#endif  // __EMSCRIPTEN__
