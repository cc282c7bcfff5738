/*
 * Runs one endless routine that draws a new wait before each payment, so the first also comes
 * after a wait. The manager is looked up anew each time and must exist by then.
 */
#include "modules/money/sample/player_sample.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "modules/money/managers/money_manager.h"

namespace MoneySystem::Scripts::Sample {

void PlayerSample::OnFirstFrame() { StartRoutine(Action()); }

engine::Routine PlayerSample::Action() {
  for (;;) {
    co_await engine::Wait::Seconds(engine::Random::Range(0.5f, 2.0f));
    Managers::MoneyManager::Instance()->OnMoneyAction(GetTransform().Position(), engine::Random::Range(-250.0f, 250.0f),
                                                      true, isScreenSpace);
  }
}

}  // namespace MoneySystem::Scripts::Sample
