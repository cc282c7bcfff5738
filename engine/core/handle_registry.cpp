/*
 * Hands out table slots and recycles released ones through a free list linked by index inside the
 * slots, last released first.
 */
#include "engine/core/handle_registry.h"

namespace engine {

uint32_t HandleRegistry::Acquire(ObjectBase* object, uint32_t& generation) {
  uint32_t index;
  // Index 0 is the null slot and is never freed, so 0 can mark an empty list.
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{nullptr, 1, 0});
  }
  Slot& slot = slots_[index];
  slot.object = object;
  slot.nextFree = 0;
  generation = slot.generation;
  ++live_;
  return index;
}

void HandleRegistry::Release(uint32_t index) {
  if (index == 0) return;
  Slot& slot = slots_[index];
  slot.object = nullptr;
  // Skip the generation a default handle carries, should the count ever wrap.
  if (++slot.generation == 0) slot.generation = 1;
  slot.nextFree = freeHead_;
  freeHead_ = index;
  --live_;
  ++releases_;
}

}  // namespace engine
