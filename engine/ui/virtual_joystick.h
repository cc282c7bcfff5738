// An on-screen joystick: a round base with a handle that follows the finger within the
// base. It is a pointer handler on its object: the object's graphic is the area that takes
// the touch (the base itself for a fixed joystick, a larger area for the others). The
// widget is generic over its component base so that an input class of a game can be that
// base and the joystick one of its input sources.
//
// Placement:
//   Fixed     the base stays where the scene put it;
//   Floating  the base jumps under the finger at the press and goes home at the release;
//   Dynamic   like Floating, and the base is dragged along when the finger pulls beyond
//             its rim.
// Switching the placement at run time (SetPlacement) makes a joystick of variable kind.
//
// Handlers, in the order a subclass sees them:
//   press    the base is placed, then the drag handling below runs for the press position
//            (OnJoystickDrag first), then OnJoystickPressed;
//   drag     the deflection is updated from the finger's offset to the base's centre (in
//            units of the base's radius, see JoystickDeflection), the handle is moved to
//            deflection * radius * handleRange, then OnJoystickDrag(Direction());
//   release  deflection, direction and handle go back to zero, the base goes home, then
//            OnJoystickReleased.
// `background` and `handle` are set in the scene; without a background the object's own
// rectangle is the base. The handle is optional.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/physics/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/joystick_deflection.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/pointer_up_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class JoystickPlacement { Fixed, Floating, Dynamic };

template <class Base = Component>
class VirtualJoystick : public Base, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  Handle<RectTransform> background;
  Handle<RectTransform> handle;
  // How far the handle travels, as a fraction of the base's radius.
  float handleRange = 1;
  JoystickDeflection settings;

  JoystickPlacement Placement() const { return placement_; }
  void SetPlacement(JoystickPlacement placement) { placement_ = placement; }

  // Length <= 1; zero while released.
  const glm::vec2& Deflection() const { return deflection_; }
  // The deflection after snapping; components in -1..1.
  const glm::vec2& Direction() const { return direction_; }
  float Horizontal() const { return direction_.x; }
  float Vertical() const { return direction_.y; }
  bool IsHeld() const { return held_; }

  void OnPointerDown(const PointerEventData& eventData) override {
    RectTransform& base = BaseRect();
    if (!held_) home_ = base.AnchoredPosition();
    held_ = true;
    if (placement_ != JoystickPlacement::Fixed) {
      glm::vec2 local;
      if (RectTransform::ScreenPointToLocalPoint(base, eventData.position, EventCamera(), local))
        base.SetAnchoredPosition(base.AnchoredPosition() + local);
    }
    OnDrag(eventData);
    OnJoystickPressed();
  }

  void OnDrag(const PointerEventData& eventData) override {
    RectTransform& base = BaseRect();
    const float radius = base.Size().x * 0.5f;
    glm::vec2 local;
    if (radius <= 0 || !RectTransform::ScreenPointToLocalPoint(base, eventData.position, EventCamera(), local))
      return;
    glm::vec2 offset = local / radius;
    if (placement_ == JoystickPlacement::Dynamic) {
      const float length = glm::length(offset);
      if (length > 1) {
        // Pull the base along so the finger stays on its rim.
        const glm::vec2 pull = local * ((length - 1) / length);
        base.SetAnchoredPosition(base.AnchoredPosition() + pull);
        offset = (local - pull) / radius;
      }
    }
    deflection_ = settings.Deflect(offset);
    direction_ = settings.Snap(deflection_);
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(deflection_ * radius * handleRange);
    OnJoystickDrag(direction_);
  }

  void OnPointerUp(const PointerEventData& eventData) override {
    deflection_ = glm::vec2(0);
    direction_ = glm::vec2(0);
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(glm::vec2(0));
    if (held_ && placement_ != JoystickPlacement::Fixed) BaseRect().SetAnchoredPosition(home_);
    held_ = false;
    OnJoystickReleased();
  }

 protected:
  virtual void OnJoystickPressed() {}
  virtual void OnJoystickDrag(const glm::vec2& direction) {}
  virtual void OnJoystickReleased() {}

 private:
  RectTransform& BaseRect() {
    if (RectTransform* b = background.Get()) return *b;
    return RectTransform::Ensure(this->Owner());
  }
  // Overlay canvases take screen points as they are; world-space ones through their camera.
  const Camera* EventCamera() {
    const Canvas* canvas = BaseRect().GetCanvas();
    return canvas && !canvas->IsOverlay() ? canvas->EventCamera() : nullptr;
  }

  JoystickPlacement placement_ = JoystickPlacement::Fixed;
  glm::vec2 deflection_{0};
  glm::vec2 direction_{0};
  glm::vec2 home_{0};
  bool held_ = false;
};

}  // namespace engine
