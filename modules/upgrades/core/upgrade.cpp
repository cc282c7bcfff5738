/*
 * Sells the levels of one panel and keeps its texts and sprites in step with the money left. The
 * stored count answers the level, value and label queries, while _index, taken from it at
 * creation, tells when the list is used up and which level a click hands out. A click pays first,
 * then raises OnUpgrade, then advances and stores the count, and finally refreshes the panel.
 */
#include "modules/upgrades/core/upgrade.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_functions.h"
#include "modules/money/managers/money_manager.h"

namespace UpgradeSystem::Scripts::Core {

using MoneySystem::Scripts::Managers::MoneyManager;

const int Upgrade::ShouldPlay = engine::AnimationController::ParameterId("shouldPlay");

int Upgrade::GetLevel() const {
  const int stored = engine::SettingsStore::GetInt(key, 0);
  // With three levels, a stored 5 reads as 3 and a stored -1 as 0.
  return std::clamp(stored, 0, static_cast<int>(upgrades.size()));
}

float Upgrade::GetValue() const {
  // Leaving here on an empty list also keeps the upper bound of the clamp below from falling to
  // -1.
  if (!engine::SettingsStore::HasKey(key) || upgrades.empty()) return baseValue;
  // The count is one ahead of the index of the last level bought: a count of 2 reads upgrades[1].
  const int i = std::clamp(GetLevel() - 1, 0, static_cast<int>(upgrades.size()) - 1);
  return upgrades[static_cast<std::size_t>(i)].value;
}

int32_t Upgrade::CostOf(int index) const {
  return std::max<int32_t>(upgrades[static_cast<std::size_t>(index)].cost, 0);
}

int Upgrade::NextIndex() const { return std::min(GetLevel(), _index); }

std::string Upgrade::LevelLabel() const { return "Level " + std::to_string(GetLevel() + 1); }

void Upgrade::OnCreate() {
  const int stored = engine::SettingsStore::GetInt(key, 0);
  const int levels = static_cast<int>(upgrades.size());
  if (stored < 0 || stored > levels)
    engine::Log::Warning("settings: \"" + key + "\" holds " + std::to_string(stored) + " levels bought, outside 0.." +
                         std::to_string(levels) + "; read as " + std::to_string(GetLevel()));
  for (std::size_t i = 0; i < upgrades.size(); ++i)
    if (upgrades[i].cost < 0)
      engine::Log::Warning("upgrade \"" + key + "\": level " + std::to_string(i + 1) + " costs " +
                           std::to_string(upgrades[i].cost) + "; sold for 0");
  // Taken from the clamped count, so _index starts within 0..levels even when the stored number
  // does not.
  _index = GetLevel();
  moneyVisual->sprite = MoneyManager::Instance()->EnableMoneyIcon();
}

void Upgrade::OnFirstFrame() { InitializeVisual(); }

void Upgrade::InitializeVisual() {
  levelText->text = LevelLabel();
  ValidateContents();
}

// With three levels, index 2 still leaves one to buy and 3 is the limit. The size is cast before
// the subtraction, so an empty list gives -1 and is at its limit from the start.
bool Upgrade::HasReachedLimit() const { return _index > static_cast<int>(upgrades.size()) - 1; }

void Upgrade::ValidateContents() {
  // Must come before the price check: with every level bought, NextIndex() can lie one past the
  // end of the list.
  if (HasReachedLimit()) {
    UpdatePanelForDisable(false);
    return;
  }
  // The count as stored now: inside a purchase's money callback it is still the old one.
  if (MoneyManager::Instance()->HasEnoughBudget(static_cast<float>(CostOf(NextIndex()))))
    UpdatePanelForEnable();
  else
    UpdatePanelForDisable(true);
}

void Upgrade::UpdatePanelForEnable() {
  moneyText->text = std::to_string(CostOf(NextIndex()));
  panelVisual->sprite = enableButtonSprite;
  contentVisual->sprite = enableContentSprite;
  moneyVisual->sprite = MoneyManager::Instance()->EnableMoneyIcon();
}

void Upgrade::UpdatePanelForDisable(bool isOutOfMoney) {
  // The price is read only while levels are left; the "MAX" case has no next entry to read.
  moneyText->text = isOutOfMoney ? std::to_string(CostOf(NextIndex())) : "MAX";
  panelVisual->sprite = disableButtonSprite;
  contentVisual->sprite = disableContentSprite;
  moneyVisual->sprite = MoneyManager::Instance()->DisableMoneyIcon();
}

void Upgrade::OnClickUpgrade() {
  if (!_canUpgrade || HasReachedLimit()) return;
  MoneyManager& money = *MoneyManager::Instance();
  const int32_t cost = CostOf(NextIndex());
  if (!money.HasEnoughBudget(static_cast<float>(cost))) return;
  // Pays at once (the counter counts down); the money callback re-validates every panel of
  // the manager while this panel's stored count is still the old one.
  money.OnMoneyAction(GetTransform().Position(), -static_cast<float>(cost), false, true);
  _canUpgrade = false;
  // The purchase is paid: a missing look or a failing receiver must not keep it from being
  // counted and stored.
  if (engine::AnimationController* a = animator.Get()) a->SetTrigger(ShouldPlay);
  // A copy, so the data passed to the handlers does not depend on the list staying unchanged while
  // they run.
  const UpgradeData bought = upgrades[static_cast<std::size_t>(_index)];
  // The count has not moved yet, so a handler that asks for the level still gets the one from
  // before this purchase.
  engine::World::Guard(this, "OnUpgrade", [&] { OnUpgrade.Invoke(key, bought); });
  ++_index;
  engine::SettingsStore::SetInt(key, _index);
  // The delayed call holds a handle, so it does nothing if the panel is gone when the lock ends.
  engine::Handle<Upgrade> self(this);
  engine::DelayedCall(
      *this, kClickLockSeconds,
      [self] {
        if (Upgrade* u = self.Get()) u->_canUpgrade = true;
      },
      true);
  levelText->text = LevelLabel();
  // The refresh during payment still used the old count; this one shows the price of the following
  // level or "MAX".
  ValidateContents();
}

}  // namespace UpgradeSystem::Scripts::Core
