// A settings backend in front of another: it keeps a copy of what was loaded (the save a
// recording starts from) and the live table (whose contents go into the state hash). Given
// start values, it loads those in place of the inner backend's, so a replay starts from the
// recorded save and never reads or changes the player's own.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/settings_backend.h"

namespace app {

class ObservedSettingsBackend final : public engine::SettingsBackend {
 public:
  explicit ObservedSettingsBackend(std::unique_ptr<engine::SettingsBackend> inner,
                                   std::optional<engine::SettingsValues> startValues = std::nullopt);

  engine::SettingsValues Load() override;
  void Start(const engine::SettingsTable& table) override;
  void MarkDirty() override { inner_->MarkDirty(); }
  bool Flush() override { return inner_->Flush(); }

  const engine::SettingsValues& Loaded() const { return loaded_; }
  // The live values now (empty before Start).
  engine::SettingsValues Current() const;

 private:
  std::unique_ptr<engine::SettingsBackend> inner_;
  std::optional<engine::SettingsValues> startValues_;
  engine::SettingsValues loaded_;
  const engine::SettingsTable* table_ = nullptr;
};

}  // namespace app
