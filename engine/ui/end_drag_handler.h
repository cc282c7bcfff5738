// Pointer-handler interface: a component implementing it gets OnEndDrag when a drag of a press on the object ends (release or cancel).
// The UI event system (see event_system.h) finds the handler on the object under the pointer
// or on the nearest ancestor that has one, and calls it only while the component is active
// and enabled, behind the engine's error barrier.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
