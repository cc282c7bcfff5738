// One purchasable upgrade: a panel on the canvas with a list of levels bought one after
// another with the money module's money. The number of levels bought is stored under the
// panel's `key`; the panel shows the next level ("Level n"), its price or "MAX", and an
// enabled or disabled look by whether the price can be paid. Each purchase raises OnUpgrade
// with the key and the level bought.
//
// A stored count outside 0..levels (a damaged save, a shortened level list) is read as the
// nearest end of that range, with one warning at creation; the stored value itself is left
// as it is until the next purchase writes the new count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "modules/upgrades/core/upgrade_data.h"

namespace UpgradeSystem::Scripts::Core {

class Upgrade : public engine::Component {
 public:
  // The animation trigger "shouldPlay", by identifier.
  static const int ShouldPlay;
  // How long after a purchase clicks do nothing, in real seconds.
  static constexpr float kClickLockSeconds = 0.2f;

  Upgrade() = default;
  Upgrade(const Upgrade&) = delete;  // holds an event; panels are not copied

  // ---- scene ----
  std::string title;  // a caption; no operation reads it
  std::string key;    // the settings key of the count and the panel's key in the manager
  float baseValue = 1;  // GetValue() before any level is bought
  std::string enableButtonSprite, disableButtonSprite;
  std::string enableContentSprite, disableContentSprite;
  engine::Handle<engine::TextLabel> headLineText;  // held for the scene only
  engine::Handle<engine::TextLabel> levelText;     // "Level n": the next level
  engine::Handle<engine::TextLabel> moneyText;     // the price or "MAX"
  engine::Handle<engine::Image> panelVisual, contentVisual, moneyVisual;
  engine::Handle<engine::AnimationController> animator;  // "shouldPlay" on each purchase (may be absent)
  std::vector<UpgradeData> upgrades;  // the levels in buying order

  // Raised on each purchase with `key` and the level bought.
  engine::Event<const std::string&, const UpgradeData&> OnUpgrade;

  const std::string& Key() const { return key; }
  // The value that holds now: baseValue while nothing is stored under the key, else the
  // value of the last level bought (the count clamped to the list).
  float GetValue() const;
  // The number of levels bought (the stored count, read within 0..levels).
  int GetLevel() const;
  // Refreshes the texts and looks: affordable, too dear, or "MAX" once every level is bought.
  void ValidateContents();
  // The buy handler of the panel's button: buys the next level when it can be paid, at most
  // once per kClickLockSeconds.
  void OnClickUpgrade();

  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  bool HasReachedLimit() const;
  void UpdatePanelForDisable(bool isOutOfMoney);
  void UpdatePanelForEnable();
  void InitializeVisual();
  // The price of level `index`; a negative cost in the list counts as 0, so a purchase never
  // pays the player.
  int32_t CostOf(int index) const;
  // The index of the level to buy next: the stored count, read within the list and never past
  // the panel's own count (only a purchase moves either). Valid while levels are left.
  int NextIndex() const;
  // The level label's text for the count now.
  std::string LevelLabel() const;

  int _index = 0;
  bool _canUpgrade = true;
};

}  // namespace UpgradeSystem::Scripts::Core
