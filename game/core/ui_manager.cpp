#include "game/core/ui_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/settings_store.h"
#include "engine/ui/text_label.h"
#include "game/core/button_pulse.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"

void UIManager::ShowPanel(PanelType panelType, bool hideOthers) {
  for (const Panel& p : panels) {
    if (p.panelType == panelType || panelType == PanelType::All) p.Show();
    else if (hideOthers) p.Hide();
  }
}

void UIManager::HidePanel(PanelType panelType) {
  for (const Panel& p : panels)
    if (p.panelType == panelType || panelType == PanelType::All) p.Hide();
}

void UIManager::OnFirstFrame() {
  currentGoldText->text = std::to_string(GameManager::Instance().currentGold);
  // The level labels show the stored count from the start (nothing else writes them).
  if (currentLevelText) UpdateLevelText();
  UpdateLevelTexts();
}

void UIManager::UpdateCurrentCoin() {
  const int gold = GameManager::Instance().currentGold;
  currentGoldText->text = std::to_string(gold);
  ButtonPulse(currentGoldText->GetTransform());
  engine::SettingsStore::SetInt(GameManager::PrefsGoldKey, gold);
}

namespace {
// The completed count for the labels; a damaged negative count (the level manager warns about
// it) reads as none.
int64_t CompletedLevels() { return std::max(0, engine::SettingsStore::GetInt(LevelManager::PrefsLevelKey)); }
}  // namespace

void UIManager::UpdateCurrentLevel() { ButtonPulse(currentStackText->GetTransform()); }

void UIManager::UpdateLevelTexts() {
  const std::string n = std::to_string(CompletedLevels() + 1);
  if (engine::TextLabel* win = winLevelText.Get()) win->text = "Level " + n + " Completed";
  if (engine::TextLabel* lose = loseLevelText.Get()) lose->text = "Level " + n + " Failed";
}

void UIManager::UpdateLevelText() {
  currentLevelText->text = "LEVEL " + std::to_string(CompletedLevels() + 1);
}
