// The shipped scene's canvas: the invisible full-screen input panel, the HUD (gold counter,
// level label, the three shop buttons with prices and affordability looks) and the
// tap-to-play, win and lose panels. Returns what the game components are wired to.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace content {

struct ShopButton {
  engine::Button* button = nullptr;
  engine::Button* copy = nullptr;  // pulsed with the button; a small badge on its corner
  engine::TextLabel* price = nullptr;
  engine::Image* image = nullptr;  // the bright face shown while affordable
  engine::Image* icon = nullptr;   // the coin beside the price, shown while affordable
  engine::GameObject* fakeLook = nullptr;    // treadmill button at the top level ("MAX")
  engine::GameObject* normalLook = nullptr;  // its look below the top level
};

struct Hud {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* gamePlay = nullptr;  // the HUD group the fall hides
  engine::TextLabel* gold = nullptr;
  engine::TextLabel* level = nullptr;
  ShopButton add, income, next;
  engine::GameObject* tapToPlay = nullptr;
  engine::AlphaGroup* tapFade = nullptr;
  engine::GameObject* win = nullptr;
  engine::GameObject* lose = nullptr;
  // The "turn your phone" card over everything, shown (and the game paused) in landscape.
  engine::GameObject* turnCard = nullptr;
  engine::GameObject* turnContent = nullptr;  // its words and icon
  engine::TextLabel* winText = nullptr;
  engine::TextLabel* loseText = nullptr;
  engine::Button* nextLevelButton = nullptr;
  engine::Button* retryButton = nullptr;
};

Hud BuildHud(engine::World& world);

}  // namespace content
