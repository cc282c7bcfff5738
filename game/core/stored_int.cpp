/*
 * Turns doubtful numbers into ints the game can hold: stored ones are checked against a range,
 * floats are clamped to the int limits.
 */
#include "game/core/stored_int.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"

int ReadStoredInt(std::string_view key, int lo, int hi, int replacement, int missing) {
  const int value = engine::SettingsStore::GetInt(key, missing);
  if (value >= lo && value <= hi) return value;
  engine::Log::Warning("settings key \"" + std::string(key) + "\" holds " + std::to_string(value) + ", outside " +
                       std::to_string(lo) + ".." + std::to_string(hi) + ": using " + std::to_string(replacement));
  return replacement;
}

int SaturatingToInt(float value) {
  // NaN fails both comparisons below and would reach the cast, where converting it is undefined.
  if (std::isnan(value)) return 0;
  // 2^31 is exactly representable as a float; every float below it converts safely.
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  // Drops the fraction toward zero: 7.9 gives 7 and -7.9 gives -7.
  return static_cast<int>(value);
}
