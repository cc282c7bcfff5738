/*
 * Forwards to another backend while keeping the values handed out by Load and a pointer to the
 * live table.
 */
#include "app/observed_settings_backend.h"

#include <utility>

#include "engine/core/settings_table.h"

namespace app {

ObservedSettingsBackend::ObservedSettingsBackend(std::unique_ptr<engine::SettingsBackend> inner,
                                                 std::optional<engine::SettingsValues> startValues)
    : inner_(std::move(inner)), startValues_(std::move(startValues)) {}

engine::SettingsValues ObservedSettingsBackend::Load() {
  engine::SettingsValues values = inner_->Load();
  loaded_ = startValues_ ? *startValues_ : std::move(values);
  return loaded_;
}

void ObservedSettingsBackend::Start(const engine::SettingsTable& table) {
  table_ = &table;
  inner_->Start(table);
}

// The table is not owned here, so the one given to Start must still exist when this is called.
engine::SettingsValues ObservedSettingsBackend::Current() const {
  return table_ ? table_->TakeSnapshot().values : engine::SettingsValues{};
}

}  // namespace app
