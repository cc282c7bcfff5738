// The money module's counter: a float amount kept in the settings store under "MONEY",
// shown on the money panel's counter, which counts to each new amount over one second. Gains
// and losses come through OnMoneyAction, optionally with a floating amount that flies from a
// world or canvas point towards the panel; the amount never goes below 0. Separate from the
// merge game's gold.
//
// Scene fields are set by the scene content; a missing one is a fault of the scene (the
// engine's checked handles turn its use into one logged error).
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/anim/animation_controller.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/physics/camera.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "modules/money/singleton.h"

namespace MoneySystem::Scripts::Managers {

class MoneyManager : public Utilities::Singleton<MoneyManager> {
 public:
  static constexpr const char* MoneyKey = "MONEY";
  // The panel animation's trigger "play", by identifier.
  static const int Play;

  // Raised after every change of the amount (also a change to the same value). Lives for the
  // whole process; a subscriber that is destroyed unsubscribes itself.
  static engine::Event<>& OnMoneyChanged();

  // ---- scene ----
  std::string enableMoneyIcon;   // sprite for an affordable price
  std::string disableMoneyIcon;  // sprite for an unaffordable price
  // Floating-amount templates; the root carries a RectTransform and a TextLabel.
  engine::Handle<engine::GameObject> loseMoneyPrefab;  // amounts of 0 or less
  engine::Handle<engine::GameObject> earnMoneyPrefab;  // positive amounts
  engine::Handle<engine::RectTransform> canvas;  // parent of the floating amounts
  engine::Handle<engine::Image> icon;            // held for the scene only
  engine::Handle<engine::TextLabel> value;       // the counter
  engine::Handle<engine::RectTransform> panel;   // where floating amounts fly to
  engine::Handle<engine::AnimationController> animator;  // receives "play"

  const std::string& EnableMoneyIcon() const { return enableMoneyIcon; }
  const std::string& DisableMoneyIcon() const { return disableMoneyIcon; }
  // The amount now (the stored one; the counter may still be counting towards it).
  float CurrentMoney() const { return _currentMoney; }

  // Whether `requiredMoney` can be paid: requiredMoney <= the amount.
  bool HasEnoughBudget(float requiredMoney) const;
  // Adds `amount` (negative: spends), stopping at 0 — a spend larger than the amount is not
  // refused, so callers test HasEnoughBudget first. With `shouldUIAnimate`, a floating amount
  // starts at the screen point of `initialPosition` (seen by the main camera; converted into
  // the canvas through that camera when `isUIElement`, else with none) and flies to the panel
  // in two legs (1 s, then 0.5 s), then is destroyed. The counter counts over 1 s and the
  // panel's "play" trigger is set, at once in this call.
  void OnMoneyAction(const glm::vec3& initialPosition, float amount, bool shouldUIAnimate, bool isUIElement);
  // +1000 with the counter and the trigger, without a floating amount (for a button).
  void AddMoney();

  void OnCreate() override;

 private:
  void UpdateMoney(float current, float target, bool shouldAnimate);
  void SetMoneyAmount(float amount);
  void InitializeMoneySystem();
  void ShowFloatingAmount(const glm::vec3& initialPosition, float amount, bool isUIElement);

  engine::Handle<engine::Camera> _targetCamera;
  engine::TweenHandle _moneyAnimation;
  float _currentMoney = 0;
};

}  // namespace MoneySystem::Scripts::Managers
