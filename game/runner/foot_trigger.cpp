/*
 * Pays income for a touch and starts the cooldown. The collider's own trigger flag is the lock: a
 * paying touch switches it off and TouchRoutine switches it back on, so no other cooldown state is
 * kept.
 */
#include "game/runner/foot_trigger.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "game/core/game_manager.h"
#include "game/core/saturating.h"
#include "game/core/ui_manager.h"

void FootTrigger::OnCreate() { mCollider = Owner().GetComponent<engine::Collider>(); }

void FootTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.Owner().CompareTag("Mill")) return;
  mCollider->SetTrigger(false);
  GameManager& gm = GameManager::Instance();
  gm.currentGold = SaturatingAdd(gm.currentGold, gm.currentIncome);
  UIManager::Instance().UpdateCurrentCoin();
  engine::SettingsStore::SetInt(GameManager::PrefsIncomeValueKey, gm.currentIncome);
  // The random shift of at most 0.12 keeps popups of successive touches from lying exactly on each
  // other.
  const glm::vec3 at = GetTransform().LocalPosition() + popupPosition + 0.12f * engine::Random::InsideUnitSphere();
  engine::GameObject& popup = GetWorld().Instantiate(popupPref->Owner(), at, glm::quat(1, 0, 0, 0), nullptr);
  popup.GetComponent<Collectable>()->Init(static_cast<float>(gm.currentIncome));
  StartRoutine("TouchRoutine", TouchRoutine());
}

engine::Routine FootTrigger::TouchRoutine() {
  co_await engine::Wait::Seconds(coolDown);
  mCollider->SetTrigger(true);
}
