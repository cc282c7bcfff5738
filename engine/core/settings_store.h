// The persistent settings store: integers, floats and strings by string key, for game code.
// Main thread only. A write is visible to readers at once; the backend saves it later
// (the file backend off the main thread; see file_settings_backend.h for the loss window).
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

  // Blocks until every change so far is durable (a no-op with the memory backend). A failed
  // write is logged by the backend as a warning. Call on quit.
  static void Flush();

  // Flushes and destroys the current backend, then replaces every value with what `backend`
  // loads. A null backend means a memory one, which is also the default.
  static void UseBackend(std::unique_ptr<SettingsBackend> backend);
};

}  // namespace engine
