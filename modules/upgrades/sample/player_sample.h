// A sample receiver of upgrade purchases: slides the upgrade panels in on its first frame and
// logs every purchase it hears of while enabled ("<key> : <value>").
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "modules/upgrades/core/i_upgradeable.h"

namespace UpgradeSystem::Scripts::Sample {

class PlayerSample : public engine::Component, public Core::IUpgradeable {
 public:
  static constexpr const char* PowerUpgradeKey = "POWER_KEY";
  static constexpr const char* SpeedUpgradeKey = "SPEED_KEY";
  static constexpr const char* IncomeUpgradeKey = "INCOME_KEY";

  void OnReceiveUpgrade(const std::string& key, const Core::UpgradeData& upgrade) override;

  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::SubscriptionId _subscription = 0;
};

}  // namespace UpgradeSystem::Scripts::Sample
