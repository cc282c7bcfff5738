/*
 * Turns each pointer callback into three events raised in a fixed order, converted values first
 * and the raw record last. A drag sends its delta and then its position, with no plain notice.
 * Enable and Disable rely on the image that OnCreate looked up.
 */
#include "game/core/input_panel.h"

#include "engine/core/game_object.h"
#include "engine/physics/screen.h"

glm::vec2 InputPanel::ToReference(const glm::vec2& pixels) {
  // Both axes use the width's factor, which keeps directions and proportions: at 1080 pixels wide
  // k is about 1.422, so a 100 pixel drag becomes about 142 units.
  const float k = 1536.0f / static_cast<float>(engine::Screen::Width());
  return {pixels.x * k, pixels.y * k};
}

void InputPanel::OnDrag(const engine::PointerEventData& eventData) {
  OnDragDelta.Invoke(ToReference(eventData.delta));
  OnDragPosition.Invoke(ToReference(eventData.position));
  OnDragFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerDown(const engine::PointerEventData& eventData) {
  OnPointDownPosition.Invoke(ToReference(eventData.position));
  OnPointerDownEvent.Invoke();
  OnPointerDownFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerUp(const engine::PointerEventData& eventData) {
  OnPointerUpPosition.Invoke(ToReference(eventData.position));
  OnPointerUpEvent.Invoke();
  OnPointerUpFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerExit(const engine::PointerEventData& eventData) {
  OnPointerExitPosition.Invoke(ToReference(eventData.position));
  OnPointerExitEvent.Invoke();
  OnPointerExitFullInfo.Invoke(eventData);
}

void InputPanel::Enable() { inputImage->SetEnabled(true); }

void InputPanel::Disable() { inputImage->SetEnabled(false); }

void InputPanel::OnCreate() { inputImage = Owner().GetComponent<engine::Image>(); }
