// Pointer-handler interface: a component implementing it gets OnPointerUp when the press that began on the object ends, wherever the pointer is then.
// The UI event system (see event_system.h) finds the handler on the object under the pointer
// or on the nearest ancestor that has one, and calls it only while the component is active
// and enabled, behind the engine's error barrier.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace engine
