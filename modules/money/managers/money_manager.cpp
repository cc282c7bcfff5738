/*
 * Keeps the amount in memory and in the settings store and animates what is shown of it. A change
 * goes from OnMoneyAction through UpdateMoney to SetMoneyAmount, which stores it and raises the
 * event before the counter tween starts, so listeners read the final amount while the label still
 * lags. The floating amount is display only and does not feed the sum. OnCreate must run first, as
 * it loads the amount and finds the camera.
 */
#include "modules/money/managers/money_manager.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/tween/tween_functions.h"
#include "engine/tween/ui_tweens.h"
#include "modules/money/money_format.h"

namespace MoneySystem::Scripts::Managers {

using Utilities::FormatMoney;

const int MoneyManager::Play = engine::AnimationController::ParameterId("play");

engine::Event<>& MoneyManager::OnMoneyChanged() {
  static engine::Event<> event;
  return event;
}

void MoneyManager::OnCreate() {
  _targetCamera = engine::Camera::Main();
  InitializeMoneySystem();
}

void MoneyManager::InitializeMoneySystem() {
  float stored = engine::SettingsStore::GetFloat(MoneyKey, 0.0f);
  // A damaged save must not poison the counter: every later sum with NaN or infinity stays
  // so, and a negative amount is one the counter can never reach.
  if (!std::isfinite(stored) || stored < 0) {
    engine::Log::Warning(std::string("settings: \"") + MoneyKey + "\" holds " + FormatMoney(stored) +
                         ", outside 0 or more; the money starts at 0");
    stored = 0;
  }
  _currentMoney = stored;
  value->text = FormatMoney(_currentMoney);
}

bool MoneyManager::HasEnoughBudget(float requiredMoney) const { return requiredMoney <= _currentMoney; }

void MoneyManager::OnMoneyAction(const glm::vec3& initialPosition, float amount, bool shouldUIAnimate,
                                 bool isUIElement) {
  if (shouldUIAnimate) ShowFloatingAmount(initialPosition, amount, isUIElement);
  float next = _currentMoney + amount;
  // With 100 in hand, an amount of -250 gives -150, which becomes 0; the floating label still
  // shows -250.
  if (next <= 0) next = 0;
  UpdateMoney(_currentMoney, next, true);
  animator->SetTrigger(Play);
}

void MoneyManager::ShowFloatingAmount(const glm::vec3& initialPosition, float amount, bool isUIElement) {
  const engine::GameObject& prefab = amount > 0 ? *earnMoneyPrefab : *loseMoneyPrefab;
  engine::GameObject& copy = GetWorld().Instantiate(prefab, &canvas->GetTransform());
  engine::RectTransform& rect = engine::RectTransform::Ensure(copy);
  if (engine::TextLabel* label = copy.GetComponent<engine::TextLabel>()) label->text = FormatMoney(amount);

  const glm::vec3 screen = _targetCamera->WorldToScreenPoint(initialPosition);
  glm::vec2 local(0);
  engine::RectTransform::ScreenPointToLocalPoint(*canvas, glm::vec2(screen), isUIElement ? _targetCamera.Get() : nullptr,
                                                 local);
  // Has to precede the offset below, which is measured from the copy's position after this move.
  rect.SetAnchoredPosition(local);

  // The panel in the copy's anchored coordinates: the world offset to the panel, turned into
  // the copy's local space (scale included), from where the copy is anchored now.
  const glm::vec3 offset = panel->GetTransform().Position() - rect.GetTransform().Position();
  // The w of 0 leaves out the matrix's translation, since this is a difference between two points.
  const glm::vec3 localOffset = glm::vec3(rect.GetTransform().WorldToLocal() * glm::vec4(offset, 0));
  const glm::vec2 target = glm::vec2(localOffset) + rect.AnchoredPosition();

  // The callbacks hold a handle because the copy may be destroyed before a leg ends; the chain
  // then stops.
  engine::Handle<engine::RectTransform> flying(rect);
  engine::TweenAnchorPos(rect, target - glm::vec2(200, 200), 1.0f).OnComplete([flying, target] {
    engine::RectTransform* r = flying.Get();
    if (!r) return;
    // For a target of (300, 100) the first leg ends at (100, -100) and this one at (800, -100): a
    // level move outward.
    const glm::vec2 away(target.x >= 0 ? target.x + 500 : target.x - 500, target.y - 200);
    engine::TweenAnchorPos(*r, away, 0.5f).OnComplete([flying] {
      if (engine::RectTransform* done = flying.Get()) engine::World::Get().Destroy(done->Owner());
    });
  });
}

void MoneyManager::UpdateMoney(float current, float target, bool shouldAnimate) {
  if (!shouldAnimate) {
    SetMoneyAmount(target);
    value->text = FormatMoney(target);
    return;
  }
  // Stops a count still running, without completing it, so that two tweens never write the label
  // together. The new count starts from the previous amount, not from the figure shown at that
  // moment.
  _moneyAnimation.Kill(false);
  SetMoneyAmount(target);
  engine::Handle<engine::TextLabel> counter = value;
  _moneyAnimation = engine::TweenValue(
      *this, [current] { return current; }, [counter](float c) { counter->text = FormatMoney(c); }, target, 1.0f);
}

void MoneyManager::SetMoneyAmount(float amount) {
  // Memory and store are both updated before the event, so a handler sees the new amount in
  // either.
  _currentMoney = amount;
  engine::SettingsStore::SetFloat(MoneyKey, amount);
  OnMoneyChanged().Invoke();
}

void MoneyManager::AddMoney() { OnMoneyAction(glm::vec3(0), 1000, false, false); }

}  // namespace MoneySystem::Scripts::Managers
