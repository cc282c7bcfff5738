// The settings store's live values, shared between the main thread (which reads and changes
// them) and a backend's writer thread (which copies them to save them).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/settings_value.h"

namespace engine {

class SettingsTable {
 public:
  // A copy of every value at one instant, and the change count at that instant.
  struct Snapshot {
    SettingsValues values;
    std::uint64_t sequence = 0;
  };

  // Every change returns the table's change count after it; the count only grows.
  std::uint64_t SetInt(std::string_view key, std::int32_t value);
  std::uint64_t SetFloat(std::string_view key, float value);
  std::uint64_t SetString(std::string_view key, std::string_view value);
  // Removing a key that is absent changes nothing and returns std::nullopt.
  std::optional<std::uint64_t> Erase(std::string_view key);
  // Clearing an empty table changes nothing and returns std::nullopt.
  std::optional<std::uint64_t> Clear();
  // Replaces every value (a backend's loaded contents). Counts as one change.
  std::uint64_t Replace(SettingsValues values);

  // Absent when the key is missing or holds another type.
  std::optional<std::int32_t> GetInt(std::string_view key) const;
  std::optional<float> GetFloat(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;
  bool Has(std::string_view key) const;

  // Safe from any thread; holds the lock only for the copy.
  Snapshot TakeSnapshot() const;
  std::uint64_t Sequence() const;

 private:
  template <typename T, typename V>
  std::uint64_t Assign(std::string_view key, V&& value);

  mutable std::mutex mutex_;
  SettingsValues values_;
  std::uint64_t sequence_ = 0;
};

}  // namespace engine
