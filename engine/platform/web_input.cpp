/*
 * Browser events on the canvas and the window become pointer samples handed to one sink, with a
 * separate callback for user gestures. The constructor registers the static listeners with `this`
 * as their user data, and each listener casts it back to reach the object. A touch or mouse event
 * then goes through Deliver, which measures the canvas, converts the point with ToCanvasPixels and
 * calls the sink before the browser's handler returns. The mouse-held flag is the only state kept
 * between events; it ties moves and releases on the window to a press that began on the canvas.
 */
#ifdef __EMSCRIPTEN__
#include "engine/platform/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

// The canvas's client rectangle (CSS pixels) and its drawing-buffer size (device pixels).
EM_JS(void, mergerun_canvas_geometry, (const char* selector, double* rect, int* pixels), {
  var canvas = document.querySelector(UTF8ToString(selector));
  if (!canvas) return;
  var r = canvas.getBoundingClientRect();
  HEAPF64[rect >> 3] = r.left;
  HEAPF64[(rect >> 3) + 1] = r.top;
  HEAPF64[(rect >> 3) + 2] = r.width;
  HEAPF64[(rect >> 3) + 3] = r.height;
  HEAP32[pixels >> 2] = canvas.width;
  HEAP32[(pixels >> 2) + 1] = canvas.height;
});

namespace engine {
namespace {

// One handler serves the four touch events. A single event can yield several samples, one for each
// finger that changed, all with the same phase.
EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* event, void* userData) {
  auto* input = static_cast<WebInput*>(userData);
  const WebInput::Phase phase = eventType == EMSCRIPTEN_EVENT_TOUCHSTART ? WebInput::Phase::Down
                                : eventType == EMSCRIPTEN_EVENT_TOUCHMOVE  ? WebInput::Phase::Move
                                : eventType == EMSCRIPTEN_EVENT_TOUCHEND   ? WebInput::Phase::Up
                                                                           : WebInput::Phase::Cancel;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The list also holds fingers that are merely still down. Without this test, lifting one of
    // two fingers would send Up for both.
    if (!touch.isChanged) continue;
    input->Deliver(WebInput::FingerId(touch.identifier), phase, double(touch.clientX), double(touch.clientY));
  }
  // A finger lifted is the moment browsers accept as a gesture for sound and vibration.
  if (eventType == EMSCRIPTEN_EVENT_TOUCHEND) input->Gesture();
  // Consumed: no scrolling, zooming or made-up mouse events. A cancel has no default to
  // prevent (it is never cancelable, and the browser logs an error for trying).
  return eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

// The held flag works as a two-state machine: a main-button press on the canvas sets it, the
// release clears it, and moves count only in between.
EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void* userData) {
  auto* input = static_cast<WebInput*>(userData);
  switch (eventType) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (event->button != 0) return EM_FALSE;
      input->Gesture();
      if (input->MouseHeld()) return EM_TRUE;  // a press while held (a lost release): keep one pointer
      input->SetMouseHeld(true);
      input->Deliver(WebInput::kMousePointerId, WebInput::Phase::Down, double(event->clientX), double(event->clientY));
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      // The listener is on the window, so plain hovering arrives here too and must give no
      // samples.
      if (!input->MouseHeld()) return EM_FALSE;
      input->Deliver(WebInput::kMousePointerId, WebInput::Phase::Move, double(event->clientX), double(event->clientY));
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      // A release whose press began outside the canvas is dropped, so the sink gets no Up without
      // a Down.
      if (event->button != 0 || !input->MouseHeld()) return EM_FALSE;
      input->SetMouseHeld(false);
      input->Deliver(WebInput::kMousePointerId, WebInput::Phase::Up, double(event->clientX), double(event->clientY));
      return EM_FALSE;
    default: return EM_FALSE;
  }
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent*, void* userData) {
  static_cast<WebInput*>(userData)->Gesture();
  return EM_FALSE;  // keys keep their page meaning
}

}  // namespace

// For a 400x300 CSS canvas at (10, 20) with an 800x600 buffer, client point (110, 70) scales to
// (200, 100) and returns (200, 500). Nothing is clamped: a drag outside the canvas gives negative
// or oversized coordinates.
glm::vec2 WebInput::ToCanvasPixels(double clientX, double clientY, const CanvasGeometry& canvas) {
  // A canvas that is not laid out measures zero; dividing by 1 instead keeps infinities and NaN
  // out of the samples.
  const double cssWidth = canvas.cssWidth > 0 ? canvas.cssWidth : 1;
  const double cssHeight = canvas.cssHeight > 0 ? canvas.cssHeight : 1;
  const double x = (clientX - canvas.left) * (canvas.pixelWidth / cssWidth);
  const double y = (clientY - canvas.top) * (canvas.pixelHeight / cssHeight);
  // The page's y runs down; the engine's screen y runs up from the bottom edge.
  return glm::vec2(float(x), float(canvas.pixelHeight - y));
}

WebInput::WebInput(std::string canvasSelector, Sink sink, std::function<void()> onGesture)
    : canvasSelector_(std::move(canvasSelector)), sink_(std::move(sink)), onGesture_(std::move(onGesture)) {
  // The listeners hold a raw pointer to this object, so it must stay at one address while they are
  // registered.
  const char* canvas = canvasSelector_.c_str();
  emscripten_set_touchstart_callback(canvas, this, EM_FALSE, &OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_FALSE, &OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_FALSE, &OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, &OnTouch);
  emscripten_set_mousedown_callback(canvas, this, EM_FALSE, &OnMouse);
  // Moves and the release are followed on the whole window: a drag may leave the canvas.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnKey);
}

// A null callback unregisters. The targets and events must mirror the constructor's, or a leftover
// listener would call into a destroyed object.
WebInput::~WebInput() {
  const char* canvas = canvasSelector_.c_str();
  emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

WebInput::CanvasGeometry WebInput::Geometry() const {
  // These values stand when the selector matches no element, since the script then returns without
  // writing.
  double rect[4] = {0, 0, 1, 1};
  int pixels[2] = {1, 1};
  mergerun_canvas_geometry(canvasSelector_.c_str(), rect, pixels);
  return CanvasGeometry{rect[0], rect[1], rect[2], rect[3], pixels[0], pixels[1]};
}

void WebInput::Deliver(std::int64_t id, Phase phase, double clientX, double clientY) {
  // Returning here also spares the canvas measurement, which is otherwise repeated for each sample
  // so that scrolling and resizing are picked up.
  if (!sink_) return;
  sink_(Sample{id, phase, ToCanvasPixels(clientX, clientY, Geometry())});
}

void WebInput::Gesture() const {
  if (onGesture_) onGesture_();
}

}  // namespace engine
#endif  // __EMSCRIPTEN__
