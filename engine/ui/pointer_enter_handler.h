// Pointer-handler interface: a component implementing it gets OnPointerEnter when the pointer comes over the object or one of its children.
// The UI event system (see event_system.h) finds the handler on the object under the pointer
// or on the nearest ancestor that has one, and calls it only while the component is active
// and enabled, behind the engine's error barrier.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

}  // namespace engine
