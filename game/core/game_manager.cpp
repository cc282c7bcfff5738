#include "game/core/game_manager.h"

#include "engine/core/settings_store.h"
#include "engine/core/time.h"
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
  currentGold = engine::SettingsStore::GetInt(PrefsGoldKey);
  currentIncome = engine::SettingsStore::GetInt(PrefsIncomeValueKey);
  if (currentIncome == 0) {
    currentIncome = 1;
    engine::SettingsStore::SetInt(PrefsIncomeValueKey, 1);
  }
}
