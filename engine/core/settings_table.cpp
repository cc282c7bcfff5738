/*
 * Keeps a live map for the main thread and a committed map for snapshots, joined by a list of
 * pending changes. Each write goes to the live map and to the pending one, and raises the change
 * count; Commit then replays the pending changes onto the committed map under the lock. Live reads
 * and writes take no lock, and Replace skips the pending stage by filling both maps itself.
 */
#include "engine/core/settings_table.h"

#include <utility>

namespace engine {
namespace {

// Stores `value` under `key`, keeping the key's node (and a string's buffer) when it
// already holds that type.
template <typename T, typename V>
void Store(SettingsValues& values, std::string_view key, const V& value) {
  auto it = values.find(key);
  if (it == values.end()) {
    values.try_emplace(std::string(key), std::in_place_type<T>, value);
  } else if (auto* same = std::get_if<T>(&it->second)) {
    *same = value;
  } else {
    it->second.template emplace<T>(value);
  }
}

// The overload for pending changes, where an empty optional records a removal. Setting a key
// erased earlier in the same frame turns that removal back into a value.
template <typename T, typename V>
void Store(std::map<std::string, std::optional<SettingsValue>, std::less<>>& values, std::string_view key,
           const V& value) {
  auto it = values.find(key);
  if (it == values.end()) {
    values.try_emplace(std::string(key), SettingsValue(std::in_place_type<T>, value));
  } else if (auto* same = it->second ? std::get_if<T>(&*it->second) : nullptr) {
    *same = value;
  } else {
    it->second.emplace(std::in_place_type<T>, value);
  }
}

}  // namespace

template <typename T, typename V>
std::uint64_t SettingsTable::Assign(std::string_view key, V&& value) {
  // The value is stored twice, so it is copied both times and not forwarded. Writing an equal
  // value still counts as a change.
  Store<T>(values_, key, value);
  Store<T>(pending_, key, value);
  return ++sequence_;
}

std::uint64_t SettingsTable::SetInt(std::string_view key, std::int32_t value) {
  return Assign<std::int32_t>(key, value);
}

std::uint64_t SettingsTable::SetFloat(std::string_view key, float value) {
  return Assign<float>(key, value);
}

std::uint64_t SettingsTable::SetString(std::string_view key, std::string_view value) {
  return Assign<std::string>(key, value);
}

std::optional<std::uint64_t> SettingsTable::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  values_.erase(it);
  // The removal has to be recorded even for a key set since the last commit, because an older
  // value may still be in the committed map.
  if (auto pending = pending_.find(key); pending != pending_.end())
    pending->second.reset();
  else
    pending_.emplace(std::string(key), std::nullopt);
  return ++sequence_;
}

std::optional<std::uint64_t> SettingsTable::Clear() {
  if (values_.empty()) return std::nullopt;
  values_.clear();
  // Earlier pending changes no longer matter once everything is cleared. Setting "a", clearing and
  // setting "b" leaves the flag and "b" pending, so the commit ends with "b" alone.
  pending_.clear();
  clearFirst_ = true;
  return ++sequence_;
}

std::uint64_t SettingsTable::Replace(SettingsValues values) {
  values_ = values;
  pending_.clear();
  clearFirst_ = false;
  ++sequence_;
  std::lock_guard lock(mutex_);
  committed_ = std::move(values);
  // Equal counts make the next Commit return nullopt, so freshly loaded values are not reported as
  // something to save.
  committedSequence_ = sequence_;
  return sequence_;
}

std::optional<std::uint64_t> SettingsTable::Commit() {
  if (sequence_ == committedSequence_) return std::nullopt;
  {
    std::lock_guard lock(mutex_);
    // Must come before the loop, since the pending entries were written after the clear.
    if (clearFirst_) committed_.clear();
    for (auto& [key, value] : pending_) {
      if (!value) {
        committed_.erase(key);
      } else if (auto it = committed_.find(key); it != committed_.end()) {
        it->second = std::move(*value);
      } else {
        committed_.emplace(key, std::move(*value));
      }
    }
    committedSequence_ = sequence_;
  }
  // Outside the lock: freeing the frame's entries is none of the writer's business.
  pending_.clear();
  // Left set, it would make the next commit wipe every key committed before it.
  clearFirst_ = false;
  return committedSequence_;
}

std::optional<std::int32_t> SettingsTable::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* value = std::get_if<std::int32_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<float> SettingsTable::GetFloat(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* value = std::get_if<float>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> SettingsTable::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

bool SettingsTable::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

SettingsTable::Snapshot SettingsTable::TakeSnapshot() const {
  std::lock_guard lock(mutex_);
  // Both copies are made before the lock is released, so the count belongs to exactly these
  // values.
  return Snapshot{committed_, committedSequence_};
}

std::uint64_t SettingsTable::CommittedSequence() const {
  std::lock_guard lock(mutex_);
  return committedSequence_;
}

}  // namespace engine
