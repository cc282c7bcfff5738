/*
 * Compares gold with the price on every tick, so no one has to announce a change of either.
 */
#include "game/core/button_activator.h"

#include "engine/ui/button.h"
#include "game/core/game_manager.h"

void ButtonActivator::OnTick() {
  currentCost = mCost;
  mButton->interactable = GameManager::Instance().currentGold >= mCost;
}
