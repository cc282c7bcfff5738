// The settings file's contents: JSON that keeps each value's type, for example
//   {"version": 1, "values": {"Gold": {"i": 5}, "Volume": {"f": 0.5}, "Name": {"s": "Ann"}}}
// Non-finite floats are written as the strings "nan", "inf" and "-inf" (JSON has no such
// numbers). A string that is not valid UTF-8 is saved with U+FFFD in place of its bad bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/settings_value.h"

namespace engine {

class SettingsFileFormat {
 public:
  static constexpr int kVersion = 1;

  struct Decoded {
    std::optional<SettingsValues> values;  // absent when the bytes are not a whole file
    std::string error;                     // why not, for the log
  };

  static std::string Encode(const SettingsValues& values);
  // Accepts exactly what Encode writes (extra top-level members are ignored); anything else
  // (not JSON, truncated, another version, a value without one known type tag, an integer
  // outside 32 bits) is an error. Never throws.
  static Decoded Decode(std::string_view bytes);
};

}  // namespace engine
