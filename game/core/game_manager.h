// Holds the player's gold and income for the running scene (loaded from the settings store at
// creation; gold is stored by UIManager::UpdateCurrentCoin, income by the footstep payer),
// sets the frame rate target, and owns the game-started event.
#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "game/core/mono_singleton.h"

class GameManager : public MonoSingleton<GameManager> {
 public:
  static constexpr const char* PrefsGoldKey = "Gold";
  static constexpr const char* PrefsIncomeValueKey = "IncomeValue";

  int32_t currentGold = 0;
  int32_t currentIncome = 0;

  // Raised by GameStart(); lives for the whole process and always holds one empty handler.
  static engine::Event<>& OnGameStarted();

  void GameStart();
  // Shows the lose panels and hides all others.
  void LevelFail();
  void GameEnd() {}

  void OnCreate() override;
};
