// Shows and hides the scene's panels by type (All is a wildcard) and writes the HUD texts:
// the gold counter (with the label pulse; the only place gold is stored) and the level labels.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "game/core/mono_singleton.h"
#include "game/core/panel.h"

namespace engine {
class TextLabel;
}  // namespace engine

class UIManager : public MonoSingleton<UIManager> {
 public:
  std::vector<Panel> panels;
  engine::Handle<engine::TextLabel> winLevelText;   // may be absent
  engine::Handle<engine::TextLabel> loseLevelText;  // may be absent
  engine::Handle<engine::TextLabel> currentLevelText;
  engine::Handle<engine::TextLabel> currentStackText;
  engine::Handle<engine::TextLabel> currentGoldText;
  engine::Handle<engine::TextLabel> upgradeCostText;

  // In list order: panels of `panelType` (every panel for All) are shown; the others are
  // hidden when `hideOthers`, else left as they are.
  void ShowPanel(PanelType panelType, bool hideOthers);
  // Hides the panels of `panelType` (every panel for All); leaves the others.
  void HidePanel(PanelType panelType);
  // Shows GameManager's gold ("{0}") with a pulse and stores it under "Gold".
  void UpdateCurrentCoin();
  // Pulses the stack label; its text stays.
  void UpdateCurrentLevel();
  // "Level {0} Completed" / "Level {0} Failed" with the stored "Level" + 1 on the labels present.
  void UpdateLevelTexts();
  // The HUD level label: "LEVEL n" with n = completed levels + 1.
  void UpdateLevelText();

  void OnFirstFrame() override;
};
