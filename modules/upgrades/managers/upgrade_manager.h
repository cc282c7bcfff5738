// The upgrade module's manager: registers the upgrade panels beneath it at creation, relays
// every purchase to the receivers through OnSomethingUpgrade, re-validates every panel on
// each change of the money module's amount, slides the panel group in (anchored y 350) and
// out (-500), and answers an upgrade's value and level by key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/rect_transform.h"
#include "modules/upgrades/core/upgrade.h"
#include "modules/upgrades/core/upgrade_data.h"
#include "modules/upgrades/singleton.h"

namespace UpgradeSystem::Scripts::Managers {

class UpgradeManager : public Utilities::Singleton<UpgradeManager> {
 public:
  static constexpr float kShownY = 350;
  static constexpr float kHiddenY = -500;
  static constexpr float kSlideSeconds = 0.75f;

  // Raised for every purchase on any registered panel, with its key and the level bought.
  // Lives for the whole process; receivers subscribe while enabled.
  static engine::Event<const std::string&, const Core::UpgradeData&>& OnSomethingUpgrade();

  // ---- scene ----
  engine::Handle<engine::RectTransform> canvas;  // the group of panels that slides

  // Slides the group in (true) or out (false) over 0.75 s (expo-out). Nothing when `status`
  // is what IsVisible() says; IsVisible() changes only when a slide completes, so during a
  // slide a call towards where it leads restarts it from where the group is, and a call back
  // is ignored.
  void SetVisibility(bool status);
  bool IsVisible() const { return _visibility; }
  // GetValue() / GetLevel() of the panel registered under `key`. A key no panel carries is
  // a fault of the caller: EngineError.
  float GetUpgradeValue(const std::string& key) const;
  int GetUpgradeLevel(const std::string& key) const;
  // The registered panels, in hierarchy order.
  std::vector<Core::Upgrade*> Upgrades() const;

  void OnCreate() override;
  void OnDisable() override;

 private:
  void OnUpgradeAction(const std::string& key, const Core::UpgradeData& data);
  void OnCompleteUpgradeAction();
  void Subscribe();
  void UnSubscribe();
  const Core::Upgrade& Registered(const std::string& key) const;

  struct Entry {
    std::string key;
    engine::Handle<Core::Upgrade> upgrade;
    engine::SubscriptionId subscription = 0;
  };
  std::vector<Entry> _upgrades;  // registration order; keys distinct
  engine::SubscriptionId _moneySubscription = 0;
  bool _subscribed = false;
  engine::TweenHandle _visibilityAnimation;
  bool _visibility = false;
};

}  // namespace UpgradeSystem::Scripts::Managers
