// Pointer-handler interface: a component implementing it gets OnPointerClick when a press that began on the object is released over it.
// The UI event system (see event_system.h) finds the handler on the object under the pointer
// or on the nearest ancestor that has one, and calls it only while the component is active
// and enabled, behind the engine's error barrier.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
