// A reference to a scene object or component that observes its destruction: once the target
// is destroyed the handle tests absent, and it never dangles. `Get()` returns the target or
// nullptr; `->` and `*` are checked accesses that throw EngineError when the target is absent
// (the engine's barrier turns that into one logged error). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/clone_context.h"
#include "engine/core/engine_error.h"
#include "engine/core/handle_registry.h"
#include "engine/core/object_base.h"

namespace engine {

class HandleBase {
 public:
  HandleBase() = default;
  HandleBase(const HandleBase& other) : slot_(other.slot_), generation_(other.generation_) {
    if (CloneContext* context = CloneContext::Active()) context->Register(this);
  }
  HandleBase& operator=(const HandleBase& other) = default;

  ObjectBase* GetBase() const { return HandleRegistry::Resolve(slot_, generation_); }
  bool IsAbsent() const { return GetBase() == nullptr; }
  explicit operator bool() const { return GetBase() != nullptr; }
  void Reset() { slot_ = 0, generation_ = 0; }
  // Fetches the registry entry the handle resolves through, ahead of resolving it.
  void Prefetch() const { HandleRegistry::Prefetch(slot_); }
  // Identity of the target, whether or not it is still alive.
  bool SameTarget(const HandleBase& other) const {
    return slot_ == other.slot_ && generation_ == other.generation_;
  }

 protected:
  explicit HandleBase(const ObjectBase* object)
      : slot_(object ? object->HandleSlot() : 0), generation_(object ? object->HandleGeneration() : 0) {}
  [[noreturn]] static void ThrowAbsent(const std::type_info& type);

 private:
  friend class CloneContext;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

template <class T>
class Handle : public HandleBase {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : HandleBase(ToBase(target)) {}
  Handle(T& target) : HandleBase(ToBase(&target)) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) : HandleBase(ToBase(static_cast<T*>(other.Get()))) {}

  T* Get() const { return static_cast<T*>(GetBase()); }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  T* Checked() const {
    T* target = Get();
    if (!target) ThrowAbsent(typeid(T));
    return target;
  }
  // Handle of a derived type when the target is one; absent otherwise.
  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(Get()));
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.SameTarget(b); }
  friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

 private:
  static const ObjectBase* ToBase(const T* target) { return target; }
};

}  // namespace engine
