#include "engine/core/settings_store.h"

#include <cstdint>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_table.h"

namespace engine {
namespace {

static_assert(sizeof(int) == sizeof(std::int32_t), "settings integers are 32-bit");

struct StoreState {
  StoreState() {
    // The log's sink is a function-local static too. Touching it first makes it outlive this
    // state, so the backend's final write at exit can still report a failure.
    Log::SetSink(Log::SetSink({}));
    backend = std::make_unique<MemorySettingsBackend>();
    backend->Start(table);
  }
  ~StoreState() {
    // The program has returned from main (a frame boundary): what it wrote is a whole state.
    if (table.Commit()) backend->MarkDirty();
    // The backend may be snapshotting the table from its thread: stop it before the table goes.
    backend.reset();
  }

  SettingsTable table;
  std::unique_ptr<SettingsBackend> backend;
};

StoreState& State() {
  static StoreState state;
  return state;
}

}  // namespace

int SettingsStore::GetInt(std::string_view key, int fallback) {
  return State().table.GetInt(key).value_or(fallback);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  auto& state = State();
  state.table.SetInt(key, value);
}

float SettingsStore::GetFloat(std::string_view key, float fallback) {
  return State().table.GetFloat(key).value_or(fallback);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  auto& state = State();
  state.table.SetFloat(key, value);
}

std::string SettingsStore::GetString(std::string_view key, std::string fallback) {
  auto value = State().table.GetString(key);
  return value ? std::move(*value) : std::move(fallback);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  auto& state = State();
  state.table.SetString(key, value);
}

bool SettingsStore::HasKey(std::string_view key) { return State().table.Has(key); }

void SettingsStore::DeleteKey(std::string_view key) { State().table.Erase(key); }

void SettingsStore::DeleteAll() { State().table.Clear(); }

void SettingsStore::Commit() {
  auto& state = State();
  if (state.table.Commit()) state.backend->MarkDirty();
}

void SettingsStore::Flush() {
  Commit();
  State().backend->Flush();
}

void SettingsStore::UseBackend(std::unique_ptr<SettingsBackend> backend) {
  Commit();
  auto& state = State();
  // The old backend must be done with its storage (and with the table) before the new one
  // reads: both may use the same directory. A memory backend stands in meanwhile, so the
  // store never lacks one.
  state.backend->Flush();
  state.backend = std::make_unique<MemorySettingsBackend>();
  if (!backend) backend = std::make_unique<MemorySettingsBackend>();
  state.table.Replace(backend->Load());
  backend->Start(state.table);
  state.backend = std::move(backend);
}

}  // namespace engine
