// The game side's receiver of upgrade purchases: slides the upgrade panels in on its first
// frame and logs every purchase it hears of while enabled ("<key> : <value>"; the health
// upgrade writes one more line first).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "modules/upgrades/core/i_upgradeable.h"

class UpgradeController : public engine::Component, public UpgradeSystem::Scripts::Core::IUpgradeable {
 public:
  static constexpr const char* HealthUpgradeKey = "Health_KEY";
  static constexpr const char* SpeedUpgradeKey = "SPEED_KEY";
  static constexpr const char* IncomeUpgradeKey = "INCOME_KEY";

  void OnReceiveUpgrade(const std::string& key, const UpgradeSystem::Scripts::Core::UpgradeData& upgrade) override;

  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::SubscriptionId _subscription = 0;
};
