// Process-wide table of slots that live scene objects and components occupy. A handle holds
// a slot index and the generation it saw; releasing a slot bumps its generation, so every
// handle to a destroyed thing tests absent without touching freed memory. The table is
// never reset (not even between worlds), so a stale handle can never match a newer object.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class ObjectBase;

class HandleRegistry {
 public:
  struct Slot {
    ObjectBase* object;
    uint32_t generation;
    uint32_t nextFree;
  };

  // Takes a free slot for `object`; returns its index; `generation` receives its generation.
  static uint32_t Acquire(ObjectBase* object, uint32_t& generation);
  // Frees the slot: handles to it test absent from now on.
  static void Release(uint32_t index);

  static ObjectBase* Resolve(uint32_t index, uint32_t generation) {
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.object : nullptr;
  }

  // Asks the memory system for the slot `index` (a hint before resolving many handles that
  // are not in cache; it never faults).
  static void Prefetch(uint32_t index) { __builtin_prefetch(slots_.data() + index); }

  static std::size_t LiveCount() { return live_; }
  // Slots released so far, ever. While it stays the same, every handle that resolved stays
  // resolvable: a system that checked its handles can skip checking them again.
  static uint64_t ReleaseCount() { return releases_; }

 private:
  // Slot 0 is the null slot: its generation never matches a default handle's 0.
  static inline std::vector<Slot> slots_{Slot{nullptr, 0xFFFFFFFFu, 0}};
  static inline uint32_t freeHead_ = 0;
  static inline std::size_t live_ = 0;
  static inline uint64_t releases_ = 0;
};

}  // namespace engine
