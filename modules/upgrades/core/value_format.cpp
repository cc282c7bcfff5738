#include "modules/upgrades/core/value_format.h"

#include <charconv>

namespace UpgradeSystem::Scripts::Core {

std::string FormatValue(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace UpgradeSystem::Scripts::Core
