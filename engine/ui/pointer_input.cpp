/*
 * Queues finger events as they are fed and applies them in arrival order once per frame, in
 * OnInput. Each applied event first updates the finger's Touch record, then goes to the
 * EventSystem if the world has one, then to OnPointerEvent listeners, so both see touches already
 * up to date. A lifted finger's record stays readable until the next OnInput removes it.
 */
#include "engine/ui/pointer_input.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"

namespace engine {

PointerInput& PointerInput::Get() { return Of(World::Get()); }
PointerInput& PointerInput::Of(World& world) { return world.GetOrAddSystem<PointerInput>(); }

void PointerInput::Press(int fingerId, const glm::vec2& position) {
  pending_.push_back({{Kind::Press, fingerId, position}, false});
}
void PointerInput::Move(int fingerId, const glm::vec2& position) {
  pending_.push_back({{Kind::Move, fingerId, position}, false});
}
void PointerInput::Release(int fingerId, const glm::vec2& position) {
  pending_.push_back({{Kind::Release, fingerId, position}, false});
}
// The zero position is only a placeholder: the true flag makes Apply put in the finger's last
// position.
void PointerInput::Release(int fingerId) { pending_.push_back({{Kind::Release, fingerId, glm::vec2(0)}, true}); }
void PointerInput::Cancel(int fingerId) { pending_.push_back({{Kind::Cancel, fingerId, glm::vec2(0)}, true}); }

Touch* PointerInput::Find(int fingerId) {
  // Lifted records are skipped, so a finger can be pressed again in the frame it was released.
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Released && t.phase != TouchPhase::Cancelled) return &t;
  return nullptr;
}

bool PointerInput::Apply(Pending& p) {
  Event& e = p.event;
  Touch* t = Find(e.fingerId);
  // Changing the event itself means handlers also receive a Move, and no second record is added
  // for the finger.
  if (e.kind == Kind::Press && t) e.kind = Kind::Move;  // already down: a move there
  switch (e.kind) {
    case Kind::Press: {
      Touch fresh;
      fresh.fingerId = e.fingerId;
      fresh.position = fresh.pressPosition = e.position;
      fresh.phase = TouchPhase::Pressed;
      fresh.pressedThisFrame = true;
      fresh.pressTime = Time::UnscaledElapsed();
      touches_.push_back(fresh);
      break;
    }
    case Kind::Move:
      if (!t) return false;
      // Sums over the frame: moves from (10, 10) to (13, 10) and then (13, 15) leave a movement of
      // (3, 5).
      t->movement += e.position - t->position;
      t->position = e.position;
      // A finger that lands and moves in one frame keeps Pressed until the next.
      if (t->phase != TouchPhase::Pressed) t->phase = TouchPhase::Moving;
      break;
    case Kind::Release:
    case Kind::Cancel:
      if (!t) return false;
      if (p.atLastPosition) e.position = t->position;
      t->movement += e.position - t->position;
      t->position = e.position;
      t->phase = e.kind == Kind::Release ? TouchPhase::Released : TouchPhase::Cancelled;
      t->releasedThisFrame = true;
      break;
  }
  lastPosition_ = e.position;
  return true;
}

void PointerInput::OnInput() {
  // Last frame's lifted fingers leave; the others start the frame still.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Released || t.phase == TouchPhase::Cancelled;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    // Reset before the new events are applied, so a finger without any reads as Holding with zero
    // movement.
    t.phase = TouchPhase::Holding;
    t.movement = glm::vec2(0);
    t.pressedThisFrame = t.releasedThisFrame = false;
  }
  frame_.clear();
  std::vector<Pending> events;
  events.swap(pending_);  // events fed while these are delivered wait for the next frame
  World* world = World::Current();
  for (Pending& p : events) {
    // Moves, releases and cancels for a finger that isn't down are dropped here and reach nobody.
    if (!Apply(p)) continue;
    frame_.push_back(p.event);
    const Event e = p.event;
    // Points at a local, so it must be cleared before this iteration ends.
    delivering_ = &e;
    if (world)
      if (EventSystem* ui = world->GetSystem<EventSystem>())
        World::Guard(nullptr, "pointer event", [&] { ui->HandlePointer(e); });
    World::Guard(nullptr, "pointer event", [&] { OnPointerEvent.Invoke(e); });
    delivering_ = nullptr;
  }
}

const std::vector<Touch>& PointerInput::Touches() { return Get().touches_; }

const Touch* PointerInput::FindTouch(int fingerId) {
  for (const Touch& t : Get().touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool PointerInput::AnyPressed() {
  for (const Touch& t : Get().touches_)
    if (t.phase != TouchPhase::Released && t.phase != TouchPhase::Cancelled) return true;
  return false;
}

const PointerInput::Event* PointerInput::Delivering() { return Get().delivering_; }

glm::vec2 PointerInput::Position() {
  const PointerInput& in = Get();
  // During delivery the event's own position wins, then the oldest touch, then the last applied
  // position.
  if (in.delivering_) return in.delivering_->position;
  if (!in.touches_.empty()) return in.touches_.front().position;
  return in.lastPosition_;
}

}  // namespace engine
