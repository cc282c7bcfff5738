// A settings backend that keeps nothing: every run starts empty. The store's default, and
// what tests use.
#pragma once

#include "engine/core/settings_backend.h"

namespace engine {

class MemorySettingsBackend final : public SettingsBackend {
 public:
  SettingsValues Load() override;
  void Start(const SettingsTable& table) override;
  void MarkDirty() override;
  // Always false: nothing is ever durable.
  bool Flush() override;
};

}  // namespace engine
