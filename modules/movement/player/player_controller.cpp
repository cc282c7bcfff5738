/*
 * Passes level moments on to the movement component of the same object and tracks the press state
 * from input. The input subscription lasts from enable to disable.
 */
#include "modules/movement/player/player_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "modules/money/managers/money_manager.h"

namespace Main::Scripts::GamePlay::Player {
namespace {
constexpr const char* kNoMovement = "You did not implement FiberMove!";
}

// Looked up only once: a movement component added to the object later is not picked up.
void PlayerController::OnCreate() { _movementBase = Owner().GetComponent<MoveBase>(); }

void PlayerController::OnEnable() {
  _input.Subscribe([this] { OnPressed(); }, [this] { OnReleased(); }, [this](glm::vec2 v) { OnDrag(v); });
}

void PlayerController::OnDisable() { _input.Unsubscribe(); }

void PlayerController::OnStart() {
  // The handle is resolved on each call, so a missing component ends in the warning, not in a null
  // call.
  if (MoveBase* m = _movementBase.Get())
    m->StartMovement();
  else
    engine::Log::Warning(kNoMovement);
}

void PlayerController::OnWin() {
  if (MoveBase* m = _movementBase.Get())
    m->StopMovement();
  else
    engine::Log::Warning(kNoMovement);
}

void PlayerController::OnLose() { OnWin(); }

void PlayerController::OnTick() {
  MoneySystem::Scripts::Managers::MoneyManager::Instance()->OnMoneyAction(GetTransform().Position(), 1, true, false);
}

}  // namespace Main::Scripts::GamePlay::Player
