/*
 * Turns purchase announcements into log lines for as long as the component is enabled. Enabling
 * stores the subscription id that disabling hands back, so the two calls must stay paired.
 */
#include "modules/upgrades/upgrade_controller.h"

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "modules/upgrades/core/value_format.h"
#include "modules/upgrades/managers/upgrade_manager.h"

using UpgradeSystem::Scripts::Core::FormatValue;
using UpgradeSystem::Scripts::Core::UpgradeData;
using UpgradeSystem::Scripts::Managers::UpgradeManager;

void UpgradeController::OnFirstFrame() { UpgradeManager::Instance()->SetVisibility(true); }

void UpgradeController::OnEnable() {
  // The callback captures a Handle instead of this and asks it for the component on every call, so
  // an announcement is dropped when Get() yields null.
  engine::Handle<UpgradeController> self(this);
  _subscription = UpgradeManager::OnSomethingUpgrade().Subscribe([self](const std::string& key, const UpgradeData& data) {
    if (UpgradeController* c = self.Get()) c->OnReceiveUpgrade(key, data);
  });
}

void UpgradeController::OnDisable() { UpgradeManager::OnSomethingUpgrade().Unsubscribe(_subscription); }

void UpgradeController::OnReceiveUpgrade(const std::string& key, const UpgradeData& upgrade) {
  // The speed and income keys change nothing yet; health marks its purchase with a line.
  if (key == HealthUpgradeKey) engine::Log::Info("asdasdfasd");
  engine::Log::Info(key + " : " + FormatValue(upgrade.value));
}
