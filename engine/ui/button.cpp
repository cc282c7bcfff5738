/*
 * Turns pointer events into a pressed state, a tint and scale, and the click event. The handlers
 * update pressedPointer_ and over_, then ApplyTint derives the look from them and from
 * CanInteract.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/graphic.h"

namespace engine {

Button::Button(const Button& other)
    : Component(other),
      interactable(other.interactable),
      normalTint(other.normalTint),
      pressedTint(other.pressedTint),
      disabledTint(other.disabledTint),
      tintTarget(other.tintTarget) {}

bool Button::CanInteract() const { return interactable && AlphaGroup::AllowsInteraction(Owner()); }

glm::vec4 Button::CurrentTint() const {
  if (!CanInteract()) return disabledTint;
  return IsPressed() ? pressedTint : normalTint;
}

Graphic* Button::Target() const {
  if (Graphic* g = tintTarget.Get()) return g;
  return Owner().GetComponent<Graphic>();
}

void Button::ApplyTint() {
  if (Graphic* g = Target()) g->tint = CurrentTint();
  // At a scale of 1 the transform is left alone, so other code may scale the object.
  if (pressedScale != 1) {
    const bool held = IsPressed() && CanInteract();
    const glm::vec3 scale(held ? pressedScale : 1.0f);
    if (GetTransform().LocalScale() != scale) GetTransform().SetLocalScale(scale);
  }
}

void Button::OnPointerDown(const PointerEventData& eventData) {
  // The first pointer down keeps the press: a second finger does not replace it, and lifting that
  // finger does not end it.
  if (pressedPointer_ < 0) pressedPointer_ = eventData.pointerId;
  over_ = true;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& eventData) {
  if (eventData.pointerId == pressedPointer_) pressedPointer_ = -1;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEventData& eventData) {
  if (!CanInteract()) return;
  onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData& eventData) {
  over_ = true;
  ApplyTint();
}

void Button::OnPointerExit(const PointerEventData& eventData) {
  over_ = false;
  ApplyTint();
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
  // A disabled component gets no pointer events, so a press held now would never see its release.
  // Clearing it here keeps the button from coming back pressed.
  pressedPointer_ = -1;
  over_ = false;
  if (Graphic* g = Target()) g->tint = glm::vec4(1);
}

}  // namespace engine
