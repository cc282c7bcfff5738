// Like Singleton<T>, and the registered object also survives scene loads; the copy that a
// reloaded scene brings along destroys its own object at creation.
#pragma once

#include "game/core/singletons/singleton.h"

namespace Main::Scripts::Utilities::Singletons {

template <class T>
class PersistenceSingleton : public Singleton<T> {
 protected:
  void OnCreate() override {
    if (this->RegisterInstance()) this->GetWorld().KeepAcrossLoads(this->Owner());
  }
};

}  // namespace Main::Scripts::Utilities::Singletons
