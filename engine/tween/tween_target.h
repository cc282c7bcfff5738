// What a tween animates or is bound to, by identity: a scene object or component, named by
// its handle slot and generation (the same identity a Handle carries). The target's life
// decides whether the tween runs: once the target is destroyed its tweens stop silently.
// Converts implicitly from any object or component (GameObject, Transform, a component) and
// from any Handle, so KillTweens(transform) and KillTweens(handle) both work.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/handle_registry.h"
#include "engine/core/object_base.h"

namespace engine {

class TweenTarget {
 public:
  // No target: a tween bound to nothing runs until it ends (delayed calls).
  TweenTarget() = default;
  TweenTarget(const ObjectBase& object) { Assign(&object); }
  // A null pointer is an absent target (nothing can be started on it).
  TweenTarget(const ObjectBase* object) { Assign(object); }
  // An absent handle is an absent target.
  TweenTarget(const HandleBase& handle) { Assign(handle.GetBase()); }

  static TweenTarget None() { return TweenTarget(); }

  bool IsNone() const { return slot_ == 0 && !absent_; }
  bool IsAbsent() const { return absent_ || (slot_ != 0 && !Get()); }
  // The live target, or nullptr (also for None()).
  ObjectBase* Get() const { return slot_ ? HandleRegistry::Resolve(slot_, generation_) : nullptr; }

  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return generation_; }

 private:
  void Assign(const ObjectBase* object) {
    if (!object) {
      absent_ = true;
      return;
    }
    slot_ = object->HandleSlot();
    generation_ = object->HandleGeneration();
  }

  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool absent_ = false;
};

}  // namespace engine
