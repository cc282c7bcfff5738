// Accessor for a manager found in the loaded scene: Instance() takes the family's lock, looks
// for the first active T when the stored reference is absent, and returns the result, which
// is absent (a Handle that tests false, whose `->` throws EngineError) when no active T
// exists. It never creates an object and logs nothing; while absent, every access repeats the
// lookup. `Family` separates the static storage of unrelated families that share this code.
#pragma once

#include <mutex>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

template <class T, class Family>
class LookupSingleton : public Component {
 public:
  static Handle<T> Instance() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!instance_) {
      if (World* world = World::Current()) instance_ = world->template FindComponent<T>();
    }
    return instance_;
  }

 private:
  static inline std::mutex lock_;
  static inline Handle<T> instance_;
};

}  // namespace engine
