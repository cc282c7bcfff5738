// One full-screen panel of the canvas, as the scene lists it for UIManager.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/core/panel_type.h"

struct Panel {
  engine::Handle<engine::GameObject> panelObject;
  PanelType panelType = PanelType::None;

  // Activating an active object (or deactivating an inactive one) runs no reactions.
  void Show() const { panelObject->SetActive(true); }
  void Hide() const { panelObject->SetActive(false); }
};
