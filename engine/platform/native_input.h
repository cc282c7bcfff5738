// Turns SDL touch and mouse events into pointer samples in drawable pixels with the origin at
// the bottom left (y up), and hands them to the engine's pointer input. Each finger keeps
// SDL's finger id; the mouse is one more pointer (kMousePointerId) while its left button is
// held. SDL's mouse events synthesised from touches are dropped, so a touch counts once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <algorithm>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerSample {
  std::int64_t id = 0;
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0};  // drawable pixels, origin bottom-left
};

class NativeInput {
 public:
  static constexpr std::int64_t kMousePointerId = -1;

  explicit NativeInput(SDL_Window* window) : window_(window) {}
  void SetDrawableSize(int width, int height) { drawableWidth_ = width, drawableHeight_ = height; }

  // Translates one event (others are ignored) and delivers it to the pointer input.
  void Handle(const SDL_Event& event);

  // Pure translation: `windowSize` in SDL's window coordinates (mouse events use them),
  // `drawableSize` in pixels (what the renderer and the UI use). `mouseHeld` is whether the
  // left button was down before this event.
  static std::optional<PointerSample> Translate(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize,
                                                bool mouseHeld);

  // Samples delivered so far this run (for the app's own diagnostics and tests).
  const std::vector<PointerSample>& Delivered() const { return delivered_; }

 private:
  void Deliver(const PointerSample& sample);
  SDL_Window* window_;
  int drawableWidth_ = 1, drawableHeight_ = 1;
  bool mouseHeld_ = false;
  std::vector<PointerSample> delivered_;
};

}  // namespace engine
