// Base of the self-registering manager families: an abstract scene component whose creation
// hook each family implements (and a concrete manager may extend, calling the family's first).
#pragma once

#include "engine/core/component.h"

namespace Main::Scripts::Utilities::Singletons {

class SingletonBase : public engine::Component {
 protected:
  SingletonBase() = default;
  void OnCreate() override = 0;
};

}  // namespace Main::Scripts::Utilities::Singletons
