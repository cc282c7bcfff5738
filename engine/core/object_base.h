// Base of everything a handle can refer to (scene objects and components): owns one slot
// of the handle registry for its whole life. A copy takes a slot of its own.
#pragma once

#include <cstdint>

#include "engine/core/handle_registry.h"

namespace engine {

class ObjectBase {
 public:
  ObjectBase() { slot_ = HandleRegistry::Acquire(this, generation_); }
  ObjectBase(const ObjectBase&) : ObjectBase() {}
  ObjectBase& operator=(const ObjectBase&) { return *this; }
  virtual ~ObjectBase() { HandleRegistry::Release(slot_); }

  uint32_t HandleSlot() const { return slot_; }
  uint32_t HandleGeneration() const { return generation_; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
