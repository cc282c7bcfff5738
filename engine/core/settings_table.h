// The settings store's values, shared between the main thread (which reads and changes
// them) and a backend's writer thread (which copies them to save them).
//
// The table holds two states. The live one is what the main thread reads and writes: every
// read sees every write at once. The committed one is what backends save: Commit, called at
// a frame boundary, hands it every change made since the last commit as one step, so a
// snapshot never holds some writes of a frame and not the others (a purchase that pays gold
// and adds an item is saved whole or not at all).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/settings_value.h"

namespace engine {

class SettingsTable {
 public:
  // A copy of the committed values at one instant, and the change count of that commit.
  struct Snapshot {
    SettingsValues values;
    std::uint64_t sequence = 0;
  };

  // Main thread only, like every read below. Every change returns the live change count
  // after it; the count only grows.
  std::uint64_t SetInt(std::string_view key, std::int32_t value);
  std::uint64_t SetFloat(std::string_view key, float value);
  std::uint64_t SetString(std::string_view key, std::string_view value);
  // Removing a key that is absent changes nothing and returns std::nullopt.
  std::optional<std::uint64_t> Erase(std::string_view key);
  // Clearing an empty table changes nothing and returns std::nullopt.
  std::optional<std::uint64_t> Clear();
  // Replaces every value, live and committed (a backend's loaded contents, which are a whole
  // state already). Counts as one change and its commit.
  std::uint64_t Replace(SettingsValues values);

  // Makes every change since the last commit part of the committed state, in one step under
  // the lock. Returns the committed change count, or std::nullopt when nothing had changed.
  // Main thread; costs one map update per key changed since the last commit.
  std::optional<std::uint64_t> Commit();

  // The live values. Absent when the key is missing or holds another type.
  std::optional<std::int32_t> GetInt(std::string_view key) const;
  std::optional<float> GetFloat(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;
  bool Has(std::string_view key) const;
  // The live change count (main thread).
  std::uint64_t Sequence() const { return sequence_; }

  // The committed state. Safe from any thread; holds the lock only for the copy.
  Snapshot TakeSnapshot() const;
  std::uint64_t CommittedSequence() const;

 private:
  template <typename T, typename V>
  std::uint64_t Assign(std::string_view key, V&& value);

  // Main thread only.
  SettingsValues values_;
  std::uint64_t sequence_ = 0;
  // What the next commit applies to committed_: a value to store, or nullopt to remove the
  // key, applied after clearing everything when clearFirst_ is set.
  std::map<std::string, std::optional<SettingsValue>, std::less<>> pending_;
  bool clearFirst_ = false;

  // Guards what follows. Written on the main thread only, so the main thread reads it
  // without the lock.
  mutable std::mutex mutex_;
  SettingsValues committed_;
  std::uint64_t committedSequence_ = 0;
};

}  // namespace engine
