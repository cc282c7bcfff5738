#include "modules/upgrades/core/value_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace UpgradeSystem::Scripts::Core {

std::string FormatValue(float value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  // The fewest significant digits that read back as the same float (9 always do), found in
  // exponent form and written in plain decimals; with printf rather than std::to_chars, which
  // the browser build's library lacks for floats.
  char text[64];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  const int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(value)))));
  if (exponent < -6 || exponent > 20) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    return text;
  }
  const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return text;
}

}  // namespace UpgradeSystem::Scripts::Core
