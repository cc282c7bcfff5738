// Shows and hides the scene's panels by type (All is a wildcard). The HUD texts it also
// writes (gold counter, level labels) stand on the UI and tween layers.
#pragma once

#include <vector>

#include "game/core/mono_singleton.h"
#include "game/core/panel.h"

class UIManager : public MonoSingleton<UIManager> {
 public:
  std::vector<Panel> panels;

  // In list order: panels of `panelType` (every panel for All) are shown; the others are
  // hidden when `hideOthers`, else left as they are.
  void ShowPanel(PanelType panelType, bool hideOthers);
  // Hides the panels of `panelType` (every panel for All); leaves the others.
  void HidePanel(PanelType panelType);
};
