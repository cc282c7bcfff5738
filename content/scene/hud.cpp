/*
 * Builds the game's whole canvas in one pass and hands back pointers to the parts that change
 * during play. Children of the canvas are created from back to front: the touch surface, the HUD
 * group, the tap-to-play panel, the two end panels, then the turn-phone card, so the order of the
 * calls decides what covers what. Decorations give up their raycasts so that presses reach the
 * button or touch surface beneath them. The panels and the card are built complete and then
 * hidden, and the returned pointers do not own the objects.
 */
#include "content/scene/hud.h"

#include "content/scene/ui_kit.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "game/core/canvas_reference_scaler.h"
#include "game/core/input_panel.h"
#include "game/core/panel_drop_in.h"
#include "game/core/tapto_play.h"

namespace content {
namespace {

constexpr glm::vec4 kNavy{0.13f, 0.16f, 0.32f, 1};
constexpr glm::vec4 kPanel{0.99f, 0.97f, 0.92f, 1};
constexpr glm::vec4 kDisabledFace{0.70f, 0.71f, 0.75f, 1};
// Safe margins for notches and the home indicator, in canvas units (the canvas is about
// 3300 units tall on every phone).
constexpr float kTopMargin = 170;
constexpr float kBottomMargin = 150;

// The root carries the grey face and the Button, and the bright face is a child laid over it, so
// hiding `image` uncovers the grey. The labels, coin and bright face refuse raycasts, leaving the
// root's own graphic to take the press. `fakeLook` and `normalLook` stay null here; BuildHud sets
// them for the treadmill button alone.
ShopButton MakeShopButton(UiKit& ui, engine::Transform& parent, const char* name, const char* title, float anchorX,
                          const glm::vec4& face) {
  ShopButton b;
  engine::GameObject& root = ui.Node(name, parent, {anchorX, 0}, {0.5f, 0}, {0, kBottomMargin}, {470, 330});
  ui.Rounded(root, kDisabledFace);  // the unaffordable (desaturated) face
  b.button = &root.AddComponent<engine::Button>();
  b.button->pressedScale = 0.95f;
  engine::GameObject& bright = ui.Fill("Face", root.GetTransform());
  b.image = &ui.Rounded(bright, face);
  b.image->raycastTarget = false;
  engine::GameObject& titleNode = ui.Node("Title", root.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -28}, {440, 120});
  ui.Label(titleNode, title, 76).raycastTarget = false;
  engine::GameObject& priceNode = ui.Node("Price", root.GetTransform(), {0.5f, 0}, {0.5f, 0}, {40, 40}, {340, 130});
  b.price = &ui.Label(priceNode, "$0", 118);
  b.price->raycastTarget = false;
  engine::GameObject& iconNode = ui.Node("Coin", root.GetTransform(), {0, 0}, {0, 0}, {34, 62}, {86, 86});
  b.icon = &ui.Rounded(iconNode, glm::vec4(1), "Coin");
  b.icon->raycastTarget = false;
  // The copy: a small "+" badge on the button's corner that pulses with it.
  engine::GameObject& badge = ui.Node("Badge", root.GetTransform(), {1, 1}, {0.5f, 0.5f}, {-30, -30}, {110, 110});
  // The badge is 110 wide and centred 30 units in from the corner, so it overhangs the button by
  // 25 units at the top and right.
  ui.Rounded(badge, glm::vec4(0.98f, 0.36f, 0.36f, 1), "Circle").raycastTarget = false;
  ui.Label(badge, "+", 90).raycastTarget = false;
  b.copy = &badge.AddComponent<engine::Button>();
  b.copy->interactable = false;
  b.copy->disabledTint = glm::vec4(1);  // a decoration: solid, never greyed
  return b;
}

// `text` and `button` are references to the caller's pointers and are overwritten with the new
// label and button. The label starts empty, so its words must be set through `text`. `accent`
// colours both the banner and the button.
engine::GameObject& MakeEndPanel(UiKit& ui, engine::Transform& parent, const char* name, const char* title,
                                 const glm::vec4& accent, const char* action, engine::TextLabel*& text,
                                 engine::Button*& button) {
  engine::GameObject& panel = ui.Fill(name, parent);
  panel.AddComponent<engine::Image>().color = glm::vec4(0.10f, 0.12f, 0.24f, 0.55f);  // dims the game
  engine::GameObject& card = ui.Node("Card", panel.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1300, 1200});
  ui.Rounded(card, kPanel);
  card.AddComponent<PanelDropIn>();  // drops in whenever the panel is shown
  // Centred on the card's top edge, so half its height, 130 units, stands above the card.
  engine::GameObject& banner = ui.Node("Banner", card.GetTransform(), {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {1100, 260});
  ui.Rounded(banner, accent);
  ui.Label(banner, title, 150);
  engine::GameObject& textNode = ui.Node("Level", card.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {1200, 200});
  text = &ui.Label(textNode, "", 120, kNavy, false);
  engine::GameObject& buttonNode = ui.Node("Button", card.GetTransform(), {0.5f, 0}, {0.5f, 0}, {0, 110}, {800, 300});
  ui.Rounded(buttonNode, accent);
  ui.Label(buttonNode, action, 130).raycastTarget = false;
  button = &buttonNode.AddComponent<engine::Button>();
  button->pressedScale = 0.95f;
  panel.SetActive(false);
  return panel;
}

}  // namespace

Hud BuildHud(engine::World& world) {
  // Comes before the first Rounded call, since the nodes below ask for sprites by name, such as
  // "Pill", "Coin" and "Circle".
  RegisterUiSprites();
  UiKit ui{world};
  Hud hud;
  engine::GameObject& canvas = world.CreateObject("Canvas");
  hud.canvas = &canvas;
  canvas.AddComponent<engine::Canvas>();
  auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
  scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  auto& reference = canvas.AddComponent<CanvasReferenceScaler>();
  reference.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  engine::Transform& root = canvas.GetTransform();

  // Every touch of the game goes through this invisible surface, under the HUD's buttons.
  engine::GameObject& input = ui.Fill("InputPanel", root);
  // Alpha 0 hides the image, but it keeps its default raycastTarget, unlike the decorations,
  // because the touches have to land on it.
  input.AddComponent<engine::Image>().color = glm::vec4(0);
  input.AddComponent<InputPanel>();

  // The counter, level label and shop buttons all hang from this group, so switching it off hides
  // them together while the panels, children of the canvas root, are unaffected.
  engine::GameObject& play = ui.Fill("GamePlay", root);
  hud.gamePlay = &play;
  engine::Transform& hudRoot = play.GetTransform();

  engine::GameObject& goldPill = ui.Node("Gold", hudRoot, {0, 1}, {0, 1}, {60, -kTopMargin}, {640, 190});
  ui.Rounded(goldPill, kNavy, "Pill").raycastTarget = false;
  engine::GameObject& coin = ui.Node("Coin", goldPill.GetTransform(), {0, 0.5f}, {0, 0.5f}, {14, 0}, {160, 160});
  ui.Rounded(coin, glm::vec4(1), "Coin").raycastTarget = false;
  // The coin covers 14 to 174 across the pill, so the amount starts at 200 and ends at 620, inside
  // the 640 width.
  engine::GameObject& goldText = ui.Node("Amount", goldPill.GetTransform(), {0, 0.5f}, {0, 0.5f}, {200, 0}, {420, 170});
  hud.gold = &ui.Label(goldText, "0", 130);
  // Left-aligned so that a growing amount extends to the right and its first digit stays put
  // beside the coin.
  hud.gold->alignment = engine::TextLabel::Alignment::MiddleLeft;
  hud.gold->raycastTarget = false;

  engine::GameObject& levelNode = ui.Node("Level", hudRoot, {1, 1}, {1, 1}, {-60, -kTopMargin}, {560, 190});
  ui.Rounded(levelNode, kNavy, "Pill").raycastTarget = false;
  hud.level = &ui.Label(levelNode, "LEVEL 1", 110);
  hud.level->raycastTarget = false;

  // The three centres are 32% of the width apart; at 470 units a button, they stay clear of each
  // other while the canvas is at least about 1470 wide.
  hud.add = MakeShopButton(ui, hudRoot, "AddButton", "ADD", 0.18f, glm::vec4(0.40f, 0.80f, 0.36f, 1));
  hud.income = MakeShopButton(ui, hudRoot, "IncomeButton", "INCOME", 0.5f, glm::vec4(0.25f, 0.62f, 0.98f, 1));
  hud.next = MakeShopButton(ui, hudRoot, "NextButton", "TREADMILL", 0.82f, glm::vec4(0.98f, 0.60f, 0.20f, 1));
  // The treadmill button's two looks: its title below the top level, "MAX" at the top.
  hud.next.normalLook = &hud.next.button->Owner().GetTransform().Find("Title")->Owner();
  // Has the same anchor, offset and size as the title, so swapping the two looks leaves the word
  // in the same place.
  engine::GameObject& maxLook =
      ui.Node("Max", hud.next.button->GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -28}, {440, 120});
  ui.Label(maxLook, "MAX", 76).raycastTarget = false;
  maxLook.SetActive(false);
  hud.next.fakeLook = &maxLook;

  engine::GameObject& tap = ui.Fill("TapToPlay", root);
  hud.tapToPlay = &tap;
  // Dims the game but lets the press through to the input panel, where the gate listens.
  auto& dim = tap.AddComponent<engine::Image>();
  dim.color = glm::vec4(0.10f, 0.12f, 0.24f, 0.35f);
  dim.raycastTarget = false;
  hud.tapFade = &tap.AddComponent<engine::AlphaGroup>();
  // The title and the hint share the 0.42 anchor, so they keep their spacing at any height: 220
  // between centres leaves 10 units between their boxes.
  engine::GameObject& tapText = ui.Node("Text", tap.GetTransform(), {0.5f, 0.42f}, {0.5f, 0.5f}, {0, 0}, {1400, 260});
  ui.Label(tapText, "TAP TO PLAY", 190).raycastTarget = false;
  engine::GameObject& hint = ui.Node("Hint", tap.GetTransform(), {0.5f, 0.42f}, {0.5f, 0.5f}, {0, -220}, {1400, 160});
  ui.Label(hint, "merge items, dress the runner", 90).raycastTarget = false;
  tap.AddComponent<TaptoPlay>().panelFade = hud.tapFade;
  tap.SetActive(false);

  hud.win = &MakeEndPanel(ui, root, "Win", "WELL DONE!", glm::vec4(0.40f, 0.80f, 0.36f, 1), "NEXT", hud.winText,
                          hud.nextLevelButton);
  hud.lose = &MakeEndPanel(ui, root, "Lose", "OOPS!", glm::vec4(0.95f, 0.40f, 0.35f, 1), "TRY AGAIN",
                           hud.loseText, hud.retryButton);
  // Over everything, taking every touch: the game plays in portrait.
  engine::GameObject& turn = ui.Fill("TurnPhone", root);
  turn.AddComponent<engine::Image>().color = glm::vec4(0.10f, 0.12f, 0.24f, 1);
  // The card's words and icon, in a group the gate scales to the screen's height (the canvas
  // keeps the scale it was created with when the phone turns).
  engine::GameObject& turnContent = ui.Node("Content", turn.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2400, 900});
  engine::GameObject& phone = ui.Node("Phone", turnContent.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 260}, {150, 250});
  ui.Rounded(phone, kPanel).raycastTarget = false;
  // Smaller than the phone's body by 40 across and 60 down, which leaves a frame of 20 units at
  // the sides and 30 at the top and bottom.
  engine::GameObject& screen = ui.Node("Screen", phone.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 190});
  ui.Rounded(screen, glm::vec4(0.25f, 0.62f, 0.98f, 1)).raycastTarget = false;
  engine::GameObject& turnText = ui.Node("Text", turnContent.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {2400, 220});
  ui.Label(turnText, "TURN YOUR PHONE", 170).raycastTarget = false;
  engine::GameObject& turnHint = ui.Node("Hint", turnContent.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {2400, 150});
  ui.Label(turnHint, "the game waits in portrait", 100).raycastTarget = false;
  // Must remain the last child of the canvas root: a sibling added after it would lie over the
  // card.
  turn.SetActive(false);
  hud.turnCard = &turn;
  hud.turnContent = &turnContent;
  return hud;
}

}  // namespace content
