// The settings file's contents: JSON that keeps each value's type, for example
//   {"version": 1, "values": {"Gold": {"i": 5}, "Volume": {"f": 0.5}, "Name": {"s": "Ann"}}}
// Non-finite floats are written as the strings "nan", "inf" and "-inf" (JSON has no such
// numbers). A string that is not valid UTF-8 is saved with U+FFFD in place of its bad bytes.
#pragma once

#include <cstdint>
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
  // Accepts exactly what Encode writes (extra top-level members are ignored, and the final
  // newline may be missing); anything else (not JSON, truncated, another version, a value
  // without one known type tag, an integer outside 32 bits, a key repeated in one object, a
  // NUL byte, anything after the closing brace but that newline) is an error. A plain
  // function of the bytes: never throws, touches nothing else.
  static Decoded Decode(std::string_view bytes);

  // The page storage's record: the file's JSON on one line with one more top-level member,
  // "generation", a count that grows by one with every save.
  struct DecodedRecord {
    std::optional<SettingsValues> values;  // absent when the bytes are not a whole record
    std::uint64_t generation = 0;          // 0 when the record has none (written by hand)
    std::string error;
  };
  static std::string EncodeRecord(const SettingsValues& values, std::uint64_t generation);
  // Accepts what EncodeRecord writes, by Decode's rules. Never throws.
  static DecodedRecord DecodeRecord(std::string_view bytes);
};

}  // namespace engine
