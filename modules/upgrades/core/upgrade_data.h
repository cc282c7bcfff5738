// One level of an upgrade panel, filled in by the scene: what buying it grants and its price.
#pragma once

#include <cstdint>
#include <string>

namespace UpgradeSystem::Scripts::Core {

struct UpgradeData {
  std::string title;  // a caption; no operation reads it
  float value = 0;    // handed to the receivers on purchase; the panel's value afterwards
  int32_t cost = 0;   // the price of this level (a negative one is sold for 0)
};

}  // namespace UpgradeSystem::Scripts::Core
