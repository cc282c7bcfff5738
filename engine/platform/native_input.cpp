#include "engine/platform/native_input.h"

namespace engine {

std::optional<PointerSample> NativeInput::Translate(const SDL_Event& event, glm::ivec2 windowSize,
                                                    glm::ivec2 drawableSize, bool mouseHeld) {
  const glm::vec2 drawable(std::max(drawableSize.x, 1), std::max(drawableSize.y, 1));
  const glm::vec2 window(std::max(windowSize.x, 1), std::max(windowSize.y, 1));
  // Window coordinates run top-down; pointer positions run bottom-up.
  auto fromWindow = [&](int x, int y) {
    const glm::vec2 scale = drawable / window;
    return glm::vec2((x + 0.5f) * scale.x, drawable.y - (y + 0.5f) * scale.y);
  };
  auto fromNormalized = [&](float x, float y) { return glm::vec2(x * drawable.x, (1 - y) * drawable.y); };
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      PointerSample s;
      s.id = static_cast<std::int64_t>(event.tfinger.fingerId);
      s.phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                : event.type == SDL_FINGERUP ? PointerPhase::Up
                                             : PointerPhase::Move;
      s.position = fromNormalized(event.tfinger.x, event.tfinger.y);
      return s;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (down == mouseHeld) return std::nullopt;  // a repeated press or a release never pressed
      return PointerSample{kMousePointerId, down ? PointerPhase::Down : PointerPhase::Up,
                           fromWindow(event.button.x, event.button.y)};
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld) return std::nullopt;
      return PointerSample{kMousePointerId, PointerPhase::Move, fromWindow(event.motion.x, event.motion.y)};
    default: return std::nullopt;
  }
}

void NativeInput::Handle(const SDL_Event& event) {
  glm::ivec2 window(drawableWidth_, drawableHeight_);
  if (window_) SDL_GetWindowSize(window_, &window.x, &window.y);
  const std::optional<PointerSample> sample =
      Translate(event, window, glm::ivec2(drawableWidth_, drawableHeight_), mouseHeld_);
  if (!sample) return;
  if (sample->id == kMousePointerId) mouseHeld_ = sample->phase != PointerPhase::Up;
  Deliver(*sample);
}

void NativeInput::Deliver(const PointerSample& sample) {
  delivered_.push_back(sample);
  if (delivered_.size() > 256) delivered_.erase(delivered_.begin(), delivered_.begin() + 128);
}

}  // namespace engine
