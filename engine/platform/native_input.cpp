/*
 * An SDL event passes through up to three steps: Translate turns it into a position in drawable
 * pixels, Assign swaps SDL's finger for a pointer id, and Feed records the sample and passes it to
 * the world's PointerInput. An event that yields nothing at one step goes no further. Translate is
 * static and changes no state; Assign keeps mouseHeld_ and fingers_, and Feed keeps held_, from
 * which CancelAll learns what to cancel and where.
 */
#include "engine/platform/native_input.h"

#include "engine/core/world.h"

#include "engine/ui/pointer_input.h"

namespace engine {

std::optional<RawPointer> NativeInput::Translate(const SDL_Event& event, glm::ivec2 windowSize,
                                                 glm::ivec2 drawableSize, bool mouseHeld) {
  const glm::vec2 drawable(std::max(drawableSize.x, 1), std::max(drawableSize.y, 1));
  // At least 1 each way, so a zero-sized window cannot divide by zero in the scale.
  const glm::vec2 window(std::max(windowSize.x, 1), std::max(windowSize.y, 1));
  // Window coordinates run top-down; pointer positions run bottom-up.
  auto fromWindow = [&](int x, int y) {
    const glm::vec2 scale = drawable / window;
    // The added half aims at the pixel's centre: with a 540x960 window and a 1080x1920 drawable,
    // (0, 0) becomes (1, 1919).
    return glm::vec2((x + 0.5f) * scale.x, drawable.y - (y + 0.5f) * scale.y);
  };
  auto fromNormalized = [&](float x, float y) { return glm::vec2(x * drawable.x, (1 - y) * drawable.y); };
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      RawPointer p;
      p.finger = event.tfinger.fingerId;
      p.phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                : event.type == SDL_FINGERUP ? PointerPhase::Up
                                             : PointerPhase::Move;
      p.position = fromNormalized(event.tfinger.x, event.tfinger.y);
      return p;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (down == mouseHeld) return std::nullopt;  // a repeated press or a release never pressed
      return RawPointer{true, 0, down ? PointerPhase::Down : PointerPhase::Up,
                        fromWindow(event.button.x, event.button.y)};
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld) return std::nullopt;
      return RawPointer{true, 0, PointerPhase::Move, fromWindow(event.motion.x, event.motion.y)};
    default: return std::nullopt;
  }
}

std::optional<PointerSample> NativeInput::Assign(const RawPointer& raw) {
  int id = kMousePointerId;
  if (raw.mouse) {
    mouseHeld_ = raw.phase == PointerPhase::Down || raw.phase == PointerPhase::Move;
  } else {
    auto it = fingers_.find(raw.finger);
    if (raw.phase == PointerPhase::Down) {
      // A repeated press of a finger already held keeps the id it has.
      if (it == fingers_.end()) {
        // The smallest id above the mouse's that no held finger uses.
        auto taken = [&](int candidate) {
          for (const auto& [sdl, used] : fingers_)
            if (used == candidate) return true;
          return false;
        };
        // With ids 1 and 2 held, lifting 1 frees it for the next finger, even while 2 stays down.
        int next = kMousePointerId + 1;
        while (taken(next)) ++next;
        it = fingers_.emplace(raw.finger, next).first;
      }
    } else if (it == fingers_.end()) {
      return std::nullopt;  // a finger that went down before the window saw it
    }
    // Read before the erase, which invalidates the iterator.
    id = it->second;
    if (raw.phase == PointerPhase::Up || raw.phase == PointerPhase::Cancel) fingers_.erase(it);
  }
  return PointerSample{id, raw.phase, raw.position};
}

void NativeInput::Handle(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    CancelAll();
    return;
  }
  // Without a window the drawable size stands in, giving a scale of 1.
  glm::ivec2 window(drawableWidth_, drawableHeight_);
  if (window_) SDL_GetWindowSize(window_, &window.x, &window.y);
  const std::optional<RawPointer> raw =
      Translate(event, window, glm::ivec2(drawableWidth_, drawableHeight_), mouseHeld_);
  if (!raw) return;
  if (const std::optional<PointerSample> sample = Assign(*raw)) Feed(*sample);
}

void NativeInput::CancelAll() {
  // The ids are copied first because Feed erases from held_, which would break a loop over it.
  std::vector<int> ids;
  for (const auto& [id, position] : held_) ids.push_back(id);
  for (int id : ids) Feed({id, PointerPhase::Cancel, held_[id]});
  // Later moves or the lift of a cancelled finger now find no entry, so Assign drops them until a
  // new press.
  fingers_.clear();
  mouseHeld_ = false;
}

void NativeInput::Feed(const PointerSample& sample) {
  if (sample.phase == PointerPhase::Up || sample.phase == PointerPhase::Cancel) {
    held_.erase(sample.id);
  } else {
    held_[sample.id] = sample.position;
  }
  fed_.push_back(sample);
  // The 257th sample drops the oldest 128, leaving 129, so the record stays bounded.
  if (fed_.size() > 256) fed_.erase(fed_.begin(), fed_.begin() + 128);
  PointerInput& input = PointerInput::Of(world_);
  switch (sample.phase) {
    case PointerPhase::Down: input.Press(sample.id, sample.position); break;
    case PointerPhase::Move: input.Move(sample.id, sample.position); break;
    case PointerPhase::Up: input.Release(sample.id, sample.position); break;
    case PointerPhase::Cancel: input.Cancel(sample.id); break;
  }
}

}  // namespace engine
