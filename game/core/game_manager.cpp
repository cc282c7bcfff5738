#include "game/core/game_manager.h"

#include <limits>

#include "engine/core/settings_store.h"
#include "engine/core/time.h"
#include "game/core/stored_int.h"
#include "game/core/ui_manager.h"

engine::Event<>& GameManager::OnGameStarted() {
  static engine::Event<> event;
  static const bool withEmptyHandler = (event.Subscribe([] {}), true);
  (void)withEmptyHandler;
  return event;
}

void GameManager::GameStart() { OnGameStarted().Invoke(); }

void GameManager::LevelFail() { UIManager::Instance().ShowPanel(PanelType::Lose, true); }

void GameManager::OnCreate() {
  engine::Time::SetTargetFrameRate(60);
  currentGold = ReadStoredInt(PrefsGoldKey, 0, std::numeric_limits<int>::max(), 0);
  // Missing or 0 is a first run (income 1, stored); a negative income would take gold on
  // every step, so it is replaced by 1 too, with a warning.
  currentIncome = ReadStoredInt(PrefsIncomeValueKey, 0, std::numeric_limits<int>::max(), 1);
  if (currentIncome == 0) currentIncome = 1;
  if (engine::SettingsStore::GetInt(PrefsIncomeValueKey) != currentIncome)
    engine::SettingsStore::SetInt(PrefsIncomeValueKey, currentIncome);
}
