#include "game/core/ui_manager.h"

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
