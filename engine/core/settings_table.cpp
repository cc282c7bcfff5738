#include "engine/core/settings_table.h"

#include <utility>

namespace engine {

template <typename T, typename V>
std::uint64_t SettingsTable::Assign(std::string_view key, V&& value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), SettingsValue(std::in_place_type<T>, std::forward<V>(value)));
  } else if (auto* same = std::get_if<T>(&it->second)) {
    *same = std::forward<V>(value);  // keeps a string's buffer
  } else {
    it->second.template emplace<T>(std::forward<V>(value));
  }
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
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  values_.erase(it);
  return ++sequence_;
}

std::optional<std::uint64_t> SettingsTable::Clear() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return std::nullopt;
  values_.clear();
  return ++sequence_;
}

std::uint64_t SettingsTable::Replace(SettingsValues values) {
  std::lock_guard lock(mutex_);
  values_ = std::move(values);
  return ++sequence_;
}

std::optional<std::int32_t> SettingsTable::GetInt(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* value = std::get_if<std::int32_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<float> SettingsTable::GetFloat(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* value = std::get_if<float>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> SettingsTable::GetString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

bool SettingsTable::Has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

SettingsTable::Snapshot SettingsTable::TakeSnapshot() const {
  std::lock_guard lock(mutex_);
  return Snapshot{values_, sequence_};
}

std::uint64_t SettingsTable::Sequence() const {
  std::lock_guard lock(mutex_);
  return sequence_;
}

}  // namespace engine
