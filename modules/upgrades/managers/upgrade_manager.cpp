/*
 * Links the upgrade panels beneath its object with the money module and the receivers of
 * purchases. At creation it lists the panels, one for each key, and subscribes to their purchases
 * and to money changes. A purchase is passed on through one shared event, a money change refreshes
 * the listed panels, and lookups by key search the same list. The callbacks hold handles, so one
 * that runs after the manager is gone does nothing.
 */
#include "modules/upgrades/managers/upgrade_manager.h"

#include "engine/core/engine_error.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/ui_tweens.h"
#include "modules/money/managers/money_manager.h"

namespace UpgradeSystem::Scripts::Managers {

using Core::Upgrade;
using Core::UpgradeData;
using MoneySystem::Scripts::Managers::MoneyManager;

// The static local is built on the first call, so a receiver can subscribe before a manager
// exists.
engine::Event<const std::string&, const UpgradeData&>& UpgradeManager::OnSomethingUpgrade() {
  static engine::Event<const std::string&, const UpgradeData&> event;
  return event;
}

void UpgradeManager::OnCreate() {
  std::vector<Upgrade*> found;
  Owner().GetComponentsInChildren<Upgrade>(found);
  for (Upgrade* upgrade : found) {
    bool taken = false;
    // Compares with the entries registered so far, so hierarchy order decides which of two panels
    // keeps a shared key.
    for (const Entry& e : _upgrades) taken = taken || e.key == upgrade->Key();
    if (taken) {
      // Two panels cannot share one stored count: the first keeps the key.
      engine::Log::Warning("upgrade manager: a second panel with the key \"" + upgrade->Key() +
                           "\" is left out (" + upgrade->Owner().Name() + ")");
      continue;
    }
    _upgrades.push_back({upgrade->Key(), engine::Handle<Upgrade>(upgrade)});
  }
  Subscribe();
}

void UpgradeManager::OnDisable() { UnSubscribe(); }

void UpgradeManager::Subscribe() {
  engine::Handle<UpgradeManager> self(this);
  // Each entry keeps its subscription id, which UnSubscribe() needs to remove this handler from
  // the panel's event.
  for (Entry& e : _upgrades)
    e.subscription = e.upgrade->OnUpgrade.Subscribe([self](const std::string& key, const UpgradeData& data) {
      if (UpgradeManager* m = self.Get()) m->OnUpgradeAction(key, data);
    });
  _moneySubscription = MoneyManager::OnMoneyChanged().Subscribe([self] {
    if (UpgradeManager* m = self.Get()) m->OnCompleteUpgradeAction();
  });
  _subscribed = true;
}

void UpgradeManager::UnSubscribe() {
  // Makes a repeated call harmless: the ids are handed back only once.
  if (!_subscribed) return;
  // A panel that no longer exists is skipped, as its event went with it.
  for (Entry& e : _upgrades)
    if (Upgrade* u = e.upgrade.Get()) u->OnUpgrade.Unsubscribe(e.subscription);
  MoneyManager::OnMoneyChanged().Unsubscribe(_moneySubscription);
  _subscribed = false;
}

void UpgradeManager::OnUpgradeAction(const std::string& key, const UpgradeData& data) {
  OnSomethingUpgrade().Invoke(key, data);
}

void UpgradeManager::OnCompleteUpgradeAction() {
  for (const Entry& e : _upgrades)
    if (Upgrade* u = e.upgrade.Get()) u->ValidateContents();
}

void UpgradeManager::SetVisibility(bool status) {
  if (status == _visibility) return;
  // Ends the slide in progress first, so that two tweens do not move the group at the same time.
  _visibilityAnimation.Kill(false);
  engine::Handle<UpgradeManager> self(this);
  _visibilityAnimation = engine::TweenAnchorPosY(*canvas, status ? kShownY : kHiddenY, kSlideSeconds)
                             .SetEase(engine::Ease::OutExpo)
                             .OnComplete([self, status] {
                               // The status is captured by value because the slide completes after
                               // this call has returned.
                               if (UpgradeManager* m = self.Get()) m->_visibility = status;
                             });
}

const Upgrade& UpgradeManager::Registered(const std::string& key) const {
  for (const Entry& e : _upgrades)
    if (e.key == key) return *e.upgrade;
  // The result is a reference and cannot express "none", so an unknown key has to throw.
  throw engine::EngineError("upgrade manager: no panel has the key \"" + key + "\"");
}

float UpgradeManager::GetUpgradeValue(const std::string& key) const { return Registered(key).GetValue(); }

int UpgradeManager::GetUpgradeLevel(const std::string& key) const { return Registered(key).GetLevel(); }

std::vector<Upgrade*> UpgradeManager::Upgrades() const {
  std::vector<Upgrade*> out;
  // Panels that are gone are left out, so the result can be shorter than the registered list.
  for (const Entry& e : _upgrades)
    if (Upgrade* u = e.upgrade.Get()) out.push_back(u);
  return out;
}

}  // namespace UpgradeSystem::Scripts::Managers
