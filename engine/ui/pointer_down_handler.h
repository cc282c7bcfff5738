// Pointer-handler interface: a component implementing it gets OnPointerDown when a press begins on the object (or a child without a handler of its own).
// The UI event system (see event_system.h) finds the handler on the object under the pointer
// or on the nearest ancestor that has one, and calls it only while the component is active
// and enabled, behind the engine's error barrier.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace engine
