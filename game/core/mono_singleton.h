// Accessor family for the game's managers: Instance() returns the stored component while it
// is present; otherwise the first active T in the scene; otherwise a new scene object named
// "T" (that one-letter name for every T) holding a fresh T, whose creation runs inside the
// add. Nothing registers itself and a second T is neither reported nor destroyed.
// Main thread only; no lock.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/world.h"

template <class T>
class MonoSingleton : public engine::Component {
 public:
  static T& Instance() {
    if (T* found = instance.Get()) return *found;
    engine::World& world = engine::World::Get();
    instance = world.template FindComponent<T>();
    if (T* found = instance.Get()) return *found;
    T& created = world.CreateObject("T").template AddComponent<T>();
    instance = &created;
    return created;
  }

 private:
  static inline engine::Handle<T> instance;
};
