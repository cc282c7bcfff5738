// A receiver of upgrade purchases: subscribes its OnReceiveUpgrade to the upgrade manager's
// OnSomethingUpgrade while it is enabled.
#pragma once

#include <string>

#include "modules/upgrades/core/upgrade_data.h"

namespace UpgradeSystem::Scripts::Core {

class IUpgradeable {
 public:
  virtual ~IUpgradeable() = default;
  // `key`: the panel's key; `upgrade`: the level just bought.
  virtual void OnReceiveUpgrade(const std::string& key, const UpgradeData& upgrade) = 0;
};

}  // namespace UpgradeSystem::Scripts::Core
