// The platform-neutral pointer stream of one World: press, move, release and cancel per
// finger id, in screen pixels with the origin at the bottom-left corner of the screen and y
// up (see Screen). The platforms (SDL touch and mouse, the browser's touch events) and the
// test driver feed it; a mouse is fed as finger 0 while its button is down.
//
// Feeding: call Press / Move / Release / Cancel whenever events arrive (between frames). They
// are queued and applied, in order, at the next frame's input step (frame step 1): each
// event updates the touch state and is then handed to the UI event system and to the
// OnPointerEvent listeners before the next event is applied. Inconsistent events are
// dropped: a move, release or cancel of a finger that is not down, or a press of a finger
// that is already down (that one becomes a move there).
//
// Reading: Touches() lists this frame's fingers; Position() is the pointer position of
// the event being delivered while events are delivered, else the first listed finger's,
// else the last position any finger had.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/core/world_system.h"
#include "engine/ui/touch.h"

namespace engine {

class World;

class PointerInput : public WorldSystem {
 public:
  enum class Kind { Press, Move, Release, Cancel };
  struct Event {
    Kind kind = Kind::Press;
    int fingerId = 0;
    glm::vec2 position{0};
  };

  // The current world's stream (added to the world on first use).
  static PointerInput& Get();
  static PointerInput& Of(World& world);

  int Order() const override { return -1000; }
  void OnInput() override;

  // --- feeding (platforms, the test driver) ---
  void Press(int fingerId, const glm::vec2& position);
  void Move(int fingerId, const glm::vec2& position);
  void Release(int fingerId, const glm::vec2& position);
  // Released where it last was.
  void Release(int fingerId);
  // Lifted without a release (the system took the touch): no click follows.
  void Cancel(int fingerId);
  // Queued and not yet applied.
  std::size_t PendingCount() const { return pending_.size(); }

  // --- reading, on the current world ---
  static const std::vector<Touch>& Touches();
  static int TouchCount() { return static_cast<int>(Touches().size()); }
  // The finger's touch this frame, or null.
  static const Touch* FindTouch(int fingerId);
  // Some finger is down (not counting fingers lifted this frame).
  static bool AnyPressed();
  static glm::vec2 Position();
  // The event being delivered to the UI and the listeners right now, or null outside delivery
  // (lets a handler tell which finger pressed or lifted).
  static const Event* Delivering();
  // This frame's applied events, in order.
  const std::vector<Event>& FrameEvents() const { return frame_; }

  // Every applied event, after the UI event system has seen it. Main thread only.
  engine::Event<const Event&> OnPointerEvent;

 private:

  struct Pending {
    Event event;
    bool atLastPosition = false;  // Release(finger): resolved when applied
  };
  bool Apply(Pending& p);
  Touch* Find(int fingerId);

  std::vector<Pending> pending_;
  std::vector<Event> frame_;
  std::vector<Touch> touches_;
  const Event* delivering_ = nullptr;
  glm::vec2 lastPosition_{0};
};

}  // namespace engine
