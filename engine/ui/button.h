// A button: a press that begins on it and is released over it clicks it (raising onClick)
// while it is interactable. Its target graphic (the Graphic on its own object unless set)
// shows the state by its `tint`: normalTint, pressedTint while a press on it is held over
// it, disabledTint while not interactable (its own flag or an AlphaGroup above).
//
// A non-interactable button still takes presses (they do not reach what lies below it); it
// only does nothing with them. A copy (template copying) has no onClick listeners: they are
// added by code.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer_click_handler.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/pointer_enter_handler.h"
#include "engine/ui/pointer_exit_handler.h"
#include "engine/ui/pointer_up_handler.h"

namespace engine {

class Graphic;

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
 public:
  Button() = default;
  Button(const Button& other);

  bool interactable = true;
  glm::vec4 normalTint{1, 1, 1, 1};
  glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  // The button's local scale while a press on it is held over it (1: never scaled); when not
  // 1, the button owns its object's local scale (1 otherwise).
  float pressedScale = 1;
  // Absent: the Graphic on the button's object.
  Handle<Graphic> tintTarget;
  engine::Event<> onClick;

  // Its own flag and every AlphaGroup above allow interaction.
  bool CanInteract() const;
  // A press on it is held and the pointer is over it.
  bool IsPressed() const { return pressedPointer_ >= 0 && over_; }
  glm::vec4 CurrentTint() const;

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;
  void OnPointerEnter(const PointerEventData& eventData) override;
  void OnPointerExit(const PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  // The tint follows changes of `interactable` and of groups within the frame.
  void OnLateTick() override { ApplyTint(); }

 private:
  Graphic* Target() const;
  void ApplyTint();

  int pressedPointer_ = -1;
  bool over_ = false;
};

}  // namespace engine
