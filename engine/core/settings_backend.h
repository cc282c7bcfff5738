// Where the settings store keeps its values between runs. The store owns one backend at a
// time (SettingsStore::UseBackend) and drives it from the main thread.
#pragma once

#include "engine/core/settings_table.h"
#include "engine/core/settings_value.h"

namespace engine {

class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;

  // Reads what was saved. Called once, on the main thread, before Start. Never throws: a
  // backend that cannot read its storage logs why and returns what it could recover.
  virtual SettingsValues Load() = 0;

  // The store hands over its table after loading it. `table` outlives the backend; the
  // backend may take snapshots of its committed state (always a whole frame's) from any
  // thread until it is destroyed, and saves only those.
  virtual void Start(const SettingsTable& table) = 0;

  // Called on the main thread after each commit that changed the table (at most once a
  // frame). Must return at once: it may only note that there is something to save, never
  // wait for storage.
  virtual void MarkDirty() = 0;

  // Blocks until every committed change is in durable storage. Returns false when it is
  // not: the backend keeps nothing (memory), or the write failed (logged as a warning).
  virtual bool Flush() = 0;

  // Destruction saves what is still unsaved and stops any thread the backend runs.
};

}  // namespace engine
