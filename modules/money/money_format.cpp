/*
 * Rounds in double, which holds any float exactly, after returning words for NaN and infinities:
 * 2.5 gives "3", -2.5 gives "-3".
 */
#include "modules/money/money_format.h"

#include <cmath>
#include <cstdio>

namespace MoneySystem::Scripts::Utilities {

std::string FormatMoney(float amount) {
  if (std::isnan(amount)) return "NaN";
  if (std::isinf(amount)) return amount > 0 ? "Infinity" : "-Infinity";
  double whole = std::round(static_cast<double>(amount));
  if (whole == 0) whole = 0;  // -0.4 rounds to -0: shown as "0", not "-0"
  // Room for the largest float's 39 digits, a sign and the terminator.
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", whole);
  return text;
}

}  // namespace MoneySystem::Scripts::Utilities
