#include "modules/upgrades/sample/player_sample.h"

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "modules/upgrades/core/value_format.h"
#include "modules/upgrades/managers/upgrade_manager.h"

namespace UpgradeSystem::Scripts::Sample {

using Managers::UpgradeManager;

void PlayerSample::OnFirstFrame() { UpgradeManager::Instance()->SetVisibility(true); }

void PlayerSample::OnEnable() {
  engine::Handle<PlayerSample> self(this);
  _subscription =
      UpgradeManager::OnSomethingUpgrade().Subscribe([self](const std::string& key, const Core::UpgradeData& data) {
        if (PlayerSample* p = self.Get()) p->OnReceiveUpgrade(key, data);
      });
}

void PlayerSample::OnDisable() { UpgradeManager::OnSomethingUpgrade().Unsubscribe(_subscription); }

void PlayerSample::OnReceiveUpgrade(const std::string& key, const Core::UpgradeData& upgrade) {
  // PowerUpgradeKey, SpeedUpgradeKey and IncomeUpgradeKey change nothing in the sample: a
  // game built on the template applies them here.
  engine::Log::Info(key + " : " + Core::FormatValue(upgrade.value));
}

}  // namespace UpgradeSystem::Scripts::Sample
