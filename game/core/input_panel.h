// The game's one full-screen input surface on the canvas. The UI event system reports four
// pointer happenings on its image (press, release, movement while pressed, the pointer
// leaving it); the panel turns each into three events: the position in reference units,
// a plain notice, and the engine's pointer record unchanged. Reference units make the
// screen 1536 units wide (the height follows the aspect ratio). Gameplay components
// subscribe to these events instead of reading the touch screen.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/pointer_exit_handler.h"
#include "engine/ui/pointer_up_handler.h"
#include "game/core/mono_singleton.h"

// The panel's events: handlers run synchronously in the order they were added.
using PointerEventDataEvent = engine::Event<const engine::PointerEventData&>;
using PositionEvent = engine::Event<glm::vec2>;
using EmptyEvent = engine::Event<>;

class InputPanel : public MonoSingleton<InputPanel>,
                   public engine::DragHandler,
                   public engine::PointerDownHandler,
                   public engine::PointerUpHandler,
                   public engine::PointerExitHandler {
 public:
  // The twelve events exist from construction, before any creation hook of the scene runs,
  // and are never replaced: a subscriber's own OnCreate always finds them.
  InputPanel() = default;
  // A copy (template copying) gets events of its own, without listeners.
  InputPanel(const InputPanel& other) : MonoSingleton<InputPanel>(other) {}

  PointerEventDataEvent OnDragFullInfo;
  PointerEventDataEvent OnPointerDownFullInfo;
  PointerEventDataEvent OnPointerUpFullInfo;
  PointerEventDataEvent OnPointerExitFullInfo;
  PositionEvent OnDragDelta;
  PositionEvent OnDragPosition;
  PositionEvent OnPointDownPosition;
  PositionEvent OnPointerUpPosition;
  PositionEvent OnPointerExitPosition;
  EmptyEvent OnPointerDownEvent;
  EmptyEvent OnPointerUpEvent;
  EmptyEvent OnPointerExitEvent;

  // Called by the UI event system for the panel's image: each movement of a press that
  // began on the panel; a press on it; the release of such a press wherever the pointer
  // is; the pointer leaving the panel (a lifted finger leaves it too). Every report raises
  // its three events; the panel filters nothing and does not tell touches apart.
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnPointerExit(const engine::PointerEventData& eventData) override;

  // Switch the panel's input on and off through its image's enabled flag (for scene
  // bindings). On a panel without an image they throw EngineError (an error of the scene).
  void Enable();
  void Disable();

  // Takes the image of the panel's own object (absent when there is none).
  void OnCreate() override;

 private:
  // Screen pixels to reference units: k = 1536 / screen width, in single precision,
  // computed at every report.
  static glm::vec2 ToReference(const glm::vec2& pixels);

  engine::Handle<engine::Image> inputImage;
};
