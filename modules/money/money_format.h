// The money module's number format: a float rounded to a whole number (halves away from
// zero), without decimals or grouping, with a minus sign for amounts that round below zero.
#pragma once

#include <string>

namespace MoneySystem::Scripts::Utilities {

std::string FormatMoney(float amount);

}  // namespace MoneySystem::Scripts::Utilities
