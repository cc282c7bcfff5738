// Self-registering manager family: the first T to be created registers itself as Instance();
// a later T destroys its own scene object at creation (at the end of that frame). Instance()
// only returns what was registered: it never searches and never creates, and it is absent
// before any T was created or after the registered one was destroyed.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "game/core/singletons/singleton_base.h"

namespace Main::Scripts::Utilities::Singletons {

template <class T>
class Singleton : public SingletonBase {
 public:
  static engine::Handle<T> Instance() { return instance_; }

 protected:
  // Returns whether this component became the instance.
  bool RegisterInstance() {
    if (instance_) {
      GetWorld().Destroy(Owner());
      return false;
    }
    instance_ = static_cast<T*>(this);
    return true;
  }
  void OnCreate() override { RegisterInstance(); }

 private:
  static inline engine::Handle<T> instance_;
};

}  // namespace Main::Scripts::Utilities::Singletons
