// Turns the page's touch and mouse events (emscripten's html5 API) into pointer samples in
// canvas device pixels with the origin at the bottom left (y up), the engine's screen
// convention. Every finger keeps an id of its own for as long as it touches (the browser's
// touch identifier plus one, so it never meets the mouse's); the mouse is finger
// kMousePointerId (0, as PointerInput expects of a mouse) while its main button is held,
// followed outside the canvas too so a drag that leaves it still ends. Touch events are consumed (no scrolling, no zoom, no
// mouse events made up from them), so a touch counts once. Only compiled under emscripten.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class WebInput {
 public:
  static constexpr std::int64_t kMousePointerId = 0;

  enum class Phase { Down, Move, Up, Cancel };
  struct Sample {
    std::int64_t id = 0;
    Phase phase = Phase::Down;
    glm::vec2 position{0};  // canvas device pixels, origin bottom-left
  };
  using Sink = std::function<void(const Sample&)>;

  // The canvas's place on the page in CSS pixels and its size in device pixels.
  struct CanvasGeometry {
    double left = 0, top = 0, cssWidth = 1, cssHeight = 1;
    int pixelWidth = 1, pixelHeight = 1;
  };

  // The finger id of a browser touch identifier: never the mouse's.
  static std::int64_t FingerId(long touchIdentifier) {
    return touchIdentifier >= 0 ? std::int64_t(touchIdentifier) + 1 : std::int64_t(touchIdentifier);
  }

  // Pure translation of a point in the page's client coordinates (CSS pixels, y down).
  static glm::vec2 ToCanvasPixels(double clientX, double clientY, const CanvasGeometry& canvas);

  // Registers the listeners on `canvasSelector` (and the window, for the mouse). `sink`
  // receives every sample; `onGesture` runs inside every touch end, mouse press and key press
  // handler, where the browser lets a page start sound and vibration.
  WebInput(std::string canvasSelector, Sink sink, std::function<void()> onGesture);
  // Removes the listeners.
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Called by the listeners (public only for them).
  void Deliver(std::int64_t id, Phase phase, double clientX, double clientY);
  void Gesture() const;
  bool MouseHeld() const { return mouseHeld_; }
  void SetMouseHeld(bool held) { mouseHeld_ = held; }

 private:
  CanvasGeometry Geometry() const;

  const std::string canvasSelector_;
  Sink sink_;
  std::function<void()> onGesture_;
  bool mouseHeld_ = false;
};

}  // namespace engine
