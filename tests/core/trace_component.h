// A component that records every hook it receives into a shared trace, for lifecycle tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace testing_support {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

class TraceComponent : public engine::Component {
 public:
  explicit TraceComponent(std::string label = "c") : label(std::move(label)) {}
  std::string label;
  bool tickPhysics = false;  // most tests leave physics ticks out of the trace

  void OnCreate() override { Record("create"); }
  void OnEnable() override { Record("enable"); }
  void OnDisable() override { Record("disable"); }
  void OnFirstFrame() override { Record("first"); }
  void OnTick() override { Record("tick"); }
  void OnPhysicsTick() override {
    if (tickPhysics) Record("physics");
  }
  void OnLateTick() override { Record("late"); }
  void OnDestroy() override { Record("destroy"); }

 private:
  void Record(const char* hook) { Trace().push_back(label + ":" + hook); }
};

}  // namespace testing_support
