// The sample scene's canvas pieces: the money panel with its coin, counter and bounce, the
// floating-amount templates, the round buttons at the bottom and the upgrade cards. Sized in
// the sample canvas's units (1080 wide on every phone; 1920 tall at 9:16, 2340 at 9:19.5).
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "content/scene/ui_kit.h"
#include "engine/anim/animation_controller.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "modules/money/managers/money_manager.h"

namespace content::sample {

// The samples' canvas: an overlay 1080 units wide on every phone.
engine::GameObject& BuildSampleCanvas(engine::World& world);

// Registers the sample's sprites once per process (besides the game's canvas sprites):
// "CoinOff", the greyed coin of an unaffordable price; "UpgradeCardOn" / "UpgradeCardOff",
// the card faces; "UpgradeContentOff", the greyed content area; and each colour's content
// area through ContentSprite().
void RegisterSampleSprites();
// The name of the content-area sprite in `color` (registered on first use).
std::string ContentSprite(const std::string& name, const glm::vec4& color);

struct MoneyPanel {
  engine::RectTransform* panel = nullptr;
  engine::Image* icon = nullptr;
  engine::TextLabel* value = nullptr;
  engine::AnimationController* animator = nullptr;  // "play": a bounce of the panel
};

// The money panel at the top centre of `parent`.
MoneyPanel BuildMoneyPanel(UiKit& ui, engine::Transform& parent);
// The money manager wired to `panel` on `canvasObject`, with green earn and red lose
// floating amounts.
MoneySystem::Scripts::Managers::MoneyManager& BuildMoneyManager(engine::World& world, engine::GameObject& canvasObject,
                                                               const MoneyPanel& panel);
// A floating-amount template: a RectTransform with an outlined TextLabel in `color`.
engine::GameObject& BuildFloatingAmount(engine::World& world, const char* name, const glm::vec4& color);
// A wide rounded button with a caption at the bottom of `parent`, `anchorX` across it.
engine::Button& BuildBottomButton(UiKit& ui, engine::Transform& parent, const char* name, const std::string& caption,
                                  float anchorX, const glm::vec4& face);

// One upgrade card: its face (the panel visual, with a Button), the headline, the content
// area with an icon, "Level n" and the price with its coin, and a pop on "shouldPlay".
struct UpgradeCard {
  engine::GameObject* root = nullptr;
  engine::Button* button = nullptr;
  engine::TextLabel* headLine = nullptr;
  engine::TextLabel* level = nullptr;
  engine::TextLabel* price = nullptr;
  engine::Image* face = nullptr;
  engine::Image* content = nullptr;
  engine::Image* coin = nullptr;
  engine::AnimationController* animator = nullptr;
};

enum class CardIcon { Power, Speed, Income, Health };

// A card of 250 x 460 canvas units at `x` from the centre of `parent`'s bottom edge.
UpgradeCard BuildUpgradeCard(UiKit& ui, engine::Transform& parent, const std::string& name, const std::string& title,
                             CardIcon icon, float x);

}  // namespace content::sample
