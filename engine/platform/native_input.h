// Turns SDL touch and mouse events into pointer events in drawable pixels with the origin at
// the bottom left (y up) and feeds them to the world's PointerInput (when the UI part is
// built). The mouse is pointer 0 while its left button is held, as PointerInput expects;
// each SDL finger gets a small id of its own (1, 2, ...) for as long as it is down, so a
// finger never shares the mouse's id. SDL's mouse events synthesised from touches are
// dropped, so a touch counts once. Losing the window's focus cancels every held pointer.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class World;

enum class PointerPhase { Down, Move, Up, Cancel };

// One event as SDL reported it, already in pointer space.
struct RawPointer {
  bool mouse = false;
  SDL_FingerID finger = 0;  // SDL's finger id (touch events)
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0};  // drawable pixels, origin bottom-left
};

// What is fed to the pointer input.
struct PointerSample {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0};
};

class NativeInput {
 public:
  static constexpr int kMousePointerId = 0;

  NativeInput(World& world, SDL_Window* window) : world_(world), window_(window) {}
  void SetDrawableSize(int width, int height) { drawableWidth_ = width, drawableHeight_ = height; }

  // Translates one event (others are ignored) and feeds what it means.
  void Handle(const SDL_Event& event);

  // Pure translation: `windowSize` in SDL's window coordinates (mouse events use them),
  // `drawableSize` in pixels (what the renderer and the UI use). `mouseHeld` is whether the
  // left button was down before this event.
  static std::optional<RawPointer> Translate(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize,
                                             bool mouseHeld);
  // Gives a raw event its pointer id (a new one on a finger's press, released with its
  // lift); nothing for a finger that is not down.
  std::optional<PointerSample> Assign(const RawPointer& raw);

  // Samples fed so far (the most recent ones; for diagnostics and tests).
  const std::vector<PointerSample>& Fed() const { return fed_; }

 private:
  void Feed(const PointerSample& sample);
  void CancelAll();

  World& world_;
  SDL_Window* window_;
  int drawableWidth_ = 1, drawableHeight_ = 1;
  bool mouseHeld_ = false;
  std::map<SDL_FingerID, int> fingers_;
  std::map<int, glm::vec2> held_;  // pointer id -> last position
  std::vector<PointerSample> fed_;
};

}  // namespace engine
