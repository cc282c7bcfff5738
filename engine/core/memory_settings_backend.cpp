/*
 * Stores nothing: loading returns default-constructed values, change notices are ignored and a
 * flush reports false.
 */
#include "engine/core/memory_settings_backend.h"

namespace engine {

SettingsValues MemorySettingsBackend::Load() { return {}; }

void MemorySettingsBackend::Start(const SettingsTable&) {}

void MemorySettingsBackend::MarkDirty() {}

bool MemorySettingsBackend::Flush() { return false; }

}  // namespace engine
