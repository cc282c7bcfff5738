// The value types the settings store keeps: a 32-bit integer, a float or a string per key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The alternative held is the value's type; a key holds exactly one type at a time.
using SettingsValue = std::variant<std::int32_t, float, std::string>;

// Ordered by key (so files come out the same for the same values); std::less<> lets lookups
// take a std::string_view without building a std::string.
using SettingsValues = std::map<std::string, SettingsValue, std::less<>>;

}  // namespace engine
