// An upgrade value as a decimal number for log lines: the shortest text that reads back as
// the same float ("1.5", "2", "0.1").
#pragma once

#include <string>

namespace UpgradeSystem::Scripts::Core {

std::string FormatValue(float value);

}  // namespace UpgradeSystem::Scripts::Core
