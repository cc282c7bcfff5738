// The persistent settings store: integers, floats and strings by string key, for game code.
// Main thread only. A write is visible to readers at once; the backend saves it later
// (the file backend off the main thread; see file_settings_backend.h for the loss window).
//
// Saves are whole frames. Writes reach the backend only through Commit, which hands over
// every write since the previous commit as one state; the backend never sees, and so never
// saves, a state between two writes of one frame. The world commits at the end of every
// frame (after its scene load), after LoadSceneNow and after its teardown. Writes made
// outside a frame (start-up, tests that write without stepping) are committed by the next
// of those, or by Flush, UseBackend or the store's end at exit, which commit first: call
// those between frames, never halfway through a group of writes that belong together.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/settings_backend.h"

namespace engine {

class SettingsStore {
 public:
  // A key holds one type at a time; a Set of another type replaces it. Reading a key that is
  // missing or holds another type (GetInt of a float key, ...) returns `fallback`.
  static int GetInt(std::string_view key, int fallback = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string fallback = "");
  static void SetString(std::string_view key, std::string_view value);

  // True whatever the key's type.
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Hands every write since the last commit to the backend as one state (see above). Costs
  // one map update per key written since then; a no-op when nothing was written.
  static void Commit();

  // Commits, then blocks until every change so far is durable (a no-op with the memory
  // backend). A failed write is logged by the backend as a warning. Call on quit.
  static void Flush();

  // Commits, flushes and destroys the current backend, then replaces every value with what
  // `backend` loads. A null backend means a memory one, which is also the default.
  static void UseBackend(std::unique_ptr<SettingsBackend> backend);
};

}  // namespace engine
