// The pattern of the whole-frame save tests: frame n writes many keys one by one, every one
// of them holding n, as a purchase writes gold, income and an item. A saved state that
// holds two different numbers was copied between two writes of one frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/settings_store.h"
#include "engine/core/settings_value.h"

namespace engine::whole_frame {

constexpr int kIntKeys = 24;

inline const std::vector<std::string>& IntKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> names;
    for (int k = 0; k < kIntKeys; ++k) names.push_back("Frame" + std::to_string(k));
    return names;
  }();
  return keys;
}

// Frame n's writes, one key at a time, calling `betweenWrites()` after each (the commit is
// the caller's: it ends the frame).
template <typename F>
void WriteFrame(int n, F&& betweenWrites) {
  const auto& keys = IntKeys();
  SettingsStore::SetInt(keys[0], n);
  betweenWrites();
  SettingsStore::SetString("FrameName", std::to_string(n));
  betweenWrites();
  for (std::size_t k = 1; k < keys.size(); ++k) {
    SettingsStore::SetInt(keys[k], n);
    betweenWrites();
  }
  SettingsStore::SetFloat("FrameFloat", static_cast<float>(n));  // exact up to 2^24
  betweenWrites();
}

inline void WriteFrame(int n) {
  WriteFrame(n, [] {});
}

// The frame a saved state holds (0 for an empty one), or nullopt with `why` set when it
// mixes frames or lacks some of a frame's keys.
inline std::optional<std::int64_t> FrameOf(const SettingsValues& values, std::string& why) {
  if (values.empty()) return 0;
  const std::size_t expected = IntKeys().size() + 2;
  if (values.size() != expected) {
    why = std::to_string(values.size()) + " keys, not " + std::to_string(expected);
    return std::nullopt;
  }
  std::optional<std::int64_t> frame;
  std::string seen;
  bool mixed = false;
  for (const auto& [key, value] : values) {
    std::int64_t n = -1;
    if (auto* i = std::get_if<std::int32_t>(&value)) n = *i;
    else if (auto* f = std::get_if<float>(&value)) n = static_cast<std::int64_t>(*f);
    else if (auto* s = std::get_if<std::string>(&value)) n = std::stoll(*s);
    seen += key + "=" + std::to_string(n) + " ";
    if (!frame) frame = n;
    else if (*frame != n) mixed = true;
  }
  if (mixed) {
    why = "a state between two writes of one frame: " + seen;
    return std::nullopt;
  }
  return frame;
}

}  // namespace engine::whole_frame
