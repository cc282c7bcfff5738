/*
 * Builds the UI parts of the sample scenes from code: sprites, canvas, money panel, buttons and
 * upgrade cards. RegisterSampleSprites comes first, because the builders refer to sprites by name.
 * Each larger builder returns pointers to the parts that change later, and the caller hands them
 * to the component that drives them; BuildMoneyManager does this for the money panel. The
 * animation graphs are built once and shared, and the panel style helper gives cards and their
 * content areas one shape.
 */
#include "content/sample/sample_ui.h"

#include <algorithm>
#include <memory>

#include "content/models/palette.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_graph.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace content::sample {
namespace {

// The money panel's bounce: a quick squash and overshoot of its scale. Two bounce states
// that lead into each other, so every "play" restarts the bounce, also during one (a
// transition from any state never leads back into the playing state).
std::shared_ptr<const engine::AnimationGraph> BounceGraph() {
  // Built on the first call; later calls return the same graph, so it must not be changed for a
  // single panel.
  static const std::shared_ptr<const engine::AnimationGraph> graph = [] {
    auto idle = std::make_shared<engine::AnimationClip>("Idle", true);
    idle->AddTrack("", engine::AnimatedProperty::LocalScale, {{0, glm::vec3(1)}, {1, glm::vec3(1)}});
    auto bounce = std::make_shared<engine::AnimationClip>("Bounce", false);
    // Width and height move against each other, 1.16 by 0.88 and then 0.94 by 1.10, which reads as
    // a squash and not as a zoom. The last key is the scale Idle holds, so the return to Idle
    // shows no jump.
    bounce->AddTrack("", engine::AnimatedProperty::LocalScale,
                     {{0, glm::vec3(1)},
                      {0.07f, glm::vec3(1.16f, 0.88f, 1)},
                      {0.16f, glm::vec3(0.94f, 1.10f, 1)},
                      {0.26f, glm::vec3(1.04f, 0.97f, 1)},
                      {0.36f, glm::vec3(1)}});
    auto g = std::make_shared<engine::AnimationGraph>();
    g->AddTrigger("play");
    g->AddState("Idle", idle);
    g->AddState("BounceA", bounce);
    g->AddState("BounceB", bounce);
    g->AddTransition("Idle", "BounceA", {{"play"}}, 0);
    g->AddTransition("BounceA", "BounceB", {{"play"}}, 0);
    g->AddTransition("BounceB", "BounceA", {{"play"}}, 0);
    // These need no trigger: a bounce that nobody restarts falls back to Idle when its clip is
    // over, ready for the next "play".
    g->AddExitTransition("BounceA", "Idle", 1, 0);
    g->AddExitTransition("BounceB", "Idle", 1, 0);
    return std::shared_ptr<const engine::AnimationGraph>(g);
  }();
  return graph;
}

// The cards' pop on a purchase, restarted by every "shouldPlay" like the money panel's bounce.
std::shared_ptr<const engine::AnimationGraph> PopGraph() {
  static const std::shared_ptr<const engine::AnimationGraph> graph = [] {
    auto idle = std::make_shared<engine::AnimationClip>("Idle", true);
    idle->AddTrack("", engine::AnimatedProperty::LocalScale, {{0, glm::vec3(1)}, {1, glm::vec3(1)}});
    auto pop = std::make_shared<engine::AnimationClip>("Pop", false);
    pop->AddTrack("", engine::AnimatedProperty::LocalScale,
                  {{0, glm::vec3(1)}, {0.08f, glm::vec3(0.92f)}, {0.2f, glm::vec3(1.09f)}, {0.34f, glm::vec3(1)}});
    // The tilt keys come slightly after the scale keys (0.10 against 0.08, 0.22 against 0.20), and
    // both tracks end at 0.34. Idle has no rotation track, so this one has to bring the angle back
    // to zero itself.
    pop->AddTrack("", engine::AnimatedProperty::LocalEulerAngles,
                  {{0, glm::vec3(0)}, {0.1f, glm::vec3(0, 0, -4)}, {0.22f, glm::vec3(0, 0, 3)}, {0.34f, glm::vec3(0)}});
    auto g = std::make_shared<engine::AnimationGraph>();
    g->AddTrigger("shouldPlay");
    g->AddState("Idle", idle);
    g->AddState("PopA", pop);
    g->AddState("PopB", pop);
    g->AddTransition("Idle", "PopA", {{"shouldPlay"}}, 0);
    g->AddTransition("PopA", "PopB", {{"shouldPlay"}}, 0);
    g->AddTransition("PopB", "PopA", {{"shouldPlay"}}, 0);
    g->AddExitTransition("PopA", "Idle", 1, 0);
    g->AddExitTransition("PopB", "Idle", 1, 0);
    return std::shared_ptr<const engine::AnimationGraph>(g);
  }();
  return graph;
}

// Cards and content areas differ only in the two colours passed here; a change of radius or bevel
// alters all of them together.
engine::RoundedRectStyle PanelStyle(const glm::vec4& fill, const glm::vec4& bevel) {
  engine::RoundedRectStyle style;
  style.size = 64;
  style.radius = 22;
  style.fill = fill;
  style.bevelColor = bevel;
  style.bevel = 7;
  return style;
}

// Scales the colour and keeps alpha, so a translucent colour stays as translucent. There is no
// clamp: a factor above 1 can push a channel past 1.
glm::vec4 Shade(const glm::vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A white bar of `size` at `position` in `parent` (icons are drawn with them).
engine::Image& Bar(UiKit& ui, engine::Transform& parent, glm::vec2 position, glm::vec2 size, const glm::vec4& color) {
  engine::GameObject& node = ui.Node("Bar", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  engine::Image& image = node.AddComponent<engine::Image>();
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// Draws into the middle of `parent` with parts that ignore raycasts, so an icon never takes a
// press from the card under it.
void BuildIcon(UiKit& ui, engine::Transform& parent, CardIcon icon) {
  const glm::vec4 white = palette::kOffWhite;
  switch (icon) {
    case CardIcon::Power:  // rising strength bars
      // Positions are bar centres, so each is raised by half the added height to keep one
      // baseline: -22 - 30, -4 - 48 and 14 - 66 all give -52. Changing a height means moving its
      // centre too.
      Bar(ui, parent, {-48, -22}, {34, 60}, white);
      Bar(ui, parent, {0, -4}, {34, 96}, white);
      Bar(ui, parent, {48, 14}, {34, 132}, white);
      break;
    case CardIcon::Health:  // a cross
      Bar(ui, parent, {0, 0}, {44, 124}, white);
      Bar(ui, parent, {0, 0}, {124, 44}, white);
      break;
    case CardIcon::Speed:
    case CardIcon::Income: {
      engine::GameObject& text = ui.Fill("Glyph", parent);
      // Only Speed and Income reach this line, which is why a two-way choice is enough; another
      // icon sharing this case would get "$".
      ui.Label(text, icon == CardIcon::Speed ? ">>" : "$", 120).raycastTarget = false;
      break;
    }
  }
}

}  // namespace

// The name alone is the key: the first call for a name fixes its colour, and later calls return
// that sprite whatever colour they pass. Use a different name for each colour. The bevel is the
// fill at 80 percent, so a channel of 0.5 becomes 0.4.
std::string ContentSprite(const std::string& name, const glm::vec4& color) {
  const std::string sprite = "UpgradeContent" + name;
  if (!engine::SpriteLibrary::Contains(sprite))
    engine::SpriteLibrary::Register(sprite, engine::ProceduralTextures::RoundedRect(PanelStyle(color, Shade(color, 0.8f))));
  return sprite;
}

void RegisterSampleSprites() {
  RegisterUiSprites();
  // "CoinOff" stands for the whole group below: once it is registered, the other three are taken
  // as present too. This lets each scene call the function again without drawing the textures
  // twice.
  if (engine::SpriteLibrary::Contains("CoinOff")) return;
  engine::RoundedRectStyle coin;
  coin.size = 64;
  // A radius of 31 in a 64 pixel square is almost half the side, which turns the rounded rectangle
  // into a disc.
  coin.radius = 31;
  coin.bevel = 0;
  coin.fill = glm::vec4(0.74f, 0.75f, 0.79f, 1);
  coin.outlineColor = glm::vec4(0.52f, 0.54f, 0.60f, 1);
  coin.outline = 5;
  engine::SpriteLibrary::Register("CoinOff", engine::ProceduralTextures::RoundedRect(coin));
  engine::SpriteLibrary::Register("UpgradeCardOn", engine::ProceduralTextures::RoundedRect(
                                                       PanelStyle(palette::Rgb(0.99f, 0.97f, 0.92f), palette::Rgb(0.85f, 0.78f, 0.66f))));
  engine::SpriteLibrary::Register("UpgradeCardOff", engine::ProceduralTextures::RoundedRect(
                                                        PanelStyle(palette::Rgb(0.80f, 0.80f, 0.83f), palette::Rgb(0.64f, 0.64f, 0.69f))));
  engine::SpriteLibrary::Register("UpgradeContentOff", engine::ProceduralTextures::RoundedRect(PanelStyle(
                                                           palette::Rgb(0.66f, 0.67f, 0.72f), palette::Rgb(0.55f, 0.56f, 0.61f))));
}

engine::GameObject& BuildSampleCanvas(engine::World& world) {
  engine::GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
  scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution({1080, 1920});
  // Matching 0 scales by width alone: a screen 540 pixels wide gets a scale of 0.5 whatever its
  // height. Layouts can count on 1080 units across, but not on 1920 down, so vertical positions
  // are anchored to an edge or the centre.
  scaler.SetMatchWidthOrHeight(0);
  return canvasObject;
}

// Needs the panel already built, since its icon, value, rectangle and animator are copied from
// `panel` into the manager.
MoneySystem::Scripts::Managers::MoneyManager& BuildMoneyManager(engine::World& world, engine::GameObject& canvasObject,
                                                               const MoneyPanel& panel) {
  engine::GameObject& moneyObject = world.CreateObject("MoneyManager");
  auto& money = moneyObject.AddComponent<MoneySystem::Scripts::Managers::MoneyManager>();
  money.enableMoneyIcon = "Coin";
  money.disableMoneyIcon = "CoinOff";
  // The two floating amounts differ only in name and colour, and both are templates, not objects
  // placed on the canvas.
  money.earnMoneyPrefab = &BuildFloatingAmount(world, "EarnMoney", palette::Rgb(0.55f, 0.96f, 0.45f));
  money.loseMoneyPrefab = &BuildFloatingAmount(world, "LoseMoney", palette::Rgb(1.0f, 0.45f, 0.40f));
  money.canvas = &engine::RectTransform::Ensure(canvasObject);
  money.icon = panel.icon;
  money.value = panel.value;
  money.panel = panel.panel;
  money.animator = panel.animator;
  return money;
}

MoneyPanel BuildMoneyPanel(UiKit& ui, engine::Transform& parent) {
  MoneyPanel money;
  // The pivot is the pill's centre, so the bounce scales it about its middle. It hangs from the
  // top edge with its centre 150 down, covering 85 to 215 units below that edge.
  engine::GameObject& pill = ui.Node("MoneyPanel", parent, {0.5f, 1}, {0.5f, 0.5f}, {0, -150}, {470, 130});
  ui.Rounded(pill, glm::vec4(palette::kNavy.r, palette::kNavy.g, palette::kNavy.b, 0.82f), "Pill").raycastTarget =
      false;
  money.panel = pill.GetComponent<engine::RectTransform>();
  engine::GameObject& coin = ui.Node("Coin", pill.GetTransform(), {0, 0.5f}, {0, 0.5f}, {8, 0}, {116, 116});
  money.icon = &ui.Rounded(coin, glm::vec4(1), "Coin");
  money.icon->raycastTarget = false;
  engine::GameObject& mark = ui.Node("Mark", coin.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {116, 116});
  ui.Label(mark, "$", 74, glm::vec4(0.86f, 0.55f, 0.10f, 1), false).raycastTarget = false;
  engine::GameObject& amount = ui.Node("Value", pill.GetTransform(), {0, 0.5f}, {0, 0.5f}, {150, 0}, {300, 120});
  money.value = &ui.Label(amount, "0", 88);
  // Left alignment keeps the first digit beside the coin, which ends at 124, while longer amounts
  // grow to the right from 150.
  money.value->alignment = engine::TextLabel::Alignment::MiddleLeft;
  money.value->raycastTarget = false;
  money.animator = &pill.AddComponent<engine::AnimationController>(BounceGraph());
  return money;
}

engine::GameObject& BuildFloatingAmount(engine::World& world, const char* name, const glm::vec4& color) {
  engine::GameObject& root = world.CreateTemplate(name);
  // A template starts without the size that UiKit nodes are given, so the rectangle is ensured and
  // sized before the label is added.
  engine::RectTransform::Ensure(root).SetSizeDelta({320, 110});
  UiKit ui{world};
  engine::TextLabel& label = ui.Label(root, "0", 84, color);
  label.outlineWidth = 9;
  label.raycastTarget = false;
  return root;
}

// `anchorX` is a share of the parent's width and marks the button's centre. On a 1080 wide canvas,
// 0.27 puts it at about 292, covering 72 to 512; its partner at 0.73 starts at 568, so the two
// don't touch.
engine::Button& BuildBottomButton(UiKit& ui, engine::Transform& parent, const char* name, const std::string& caption,
                                  float anchorX, const glm::vec4& face) {
  engine::GameObject& node = ui.Node(name, parent, {anchorX, 0}, {0.5f, 0}, {0, 90}, {440, 170});
  ui.Rounded(node, face);
  engine::GameObject& text = ui.Fill("Caption", node.GetTransform());
  ui.Label(text, caption, 72).raycastTarget = false;
  return node.AddComponent<engine::Button>();
}

// `x` is the offset of the card's middle from the parent's middle. The sample steps it by 262 for
// cards 250 wide, leaving gaps of 12. The texts and sprites set here are starting values; the
// returned pointers let the caller's component replace them.
UpgradeCard BuildUpgradeCard(UiKit& ui, engine::Transform& parent, const std::string& name, const std::string& title,
                             CardIcon icon, float x) {
  UpgradeCard card;
  engine::GameObject& root = ui.Node(name, parent, {0.5f, 0}, {0.5f, 0}, {x, 0}, {250, 460});
  card.root = &root;
  // The face is what takes presses for the Button on the same object. Every part added below turns
  // its raycastTarget off; one left on would lie over the face.
  card.face = &ui.Rounded(root, glm::vec4(1), "UpgradeCardOn");
  card.button = &root.AddComponent<engine::Button>();
  card.animator = &root.AddComponent<engine::AnimationController>(PopGraph());

  engine::GameObject& head = ui.Node("HeadLine", root.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -22}, {240, 60});
  card.headLine = &ui.Label(head, title, 46, palette::kNavy, false);
  card.headLine->raycastTarget = false;

  engine::GameObject& content = ui.Node("Content", root.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -92}, {212, 180});
  card.content = &ui.Rounded(content, glm::vec4(1), "UpgradeContentOff");
  card.content->raycastTarget = false;
  // The icon is a child of the content area and not part of its sprite, so it stays when that
  // sprite is changed.
  BuildIcon(ui, content.GetTransform(), icon);

  // Placed from the bottom, while the headline and content hang from the top. In a card 460 high
  // the content ends 188 above the bottom, this line covers 118 to 174 and the price 22 to 108, so
  // a new height shifts the two groups apart or together.
  engine::GameObject& level = ui.Node("Level", root.GetTransform(), {0.5f, 0}, {0.5f, 0}, {0, 118}, {240, 56});
  card.level = &ui.Label(level, "Level 1", 42, palette::kNavy, false);
  card.level->raycastTarget = false;

  engine::GameObject& pill = ui.Node("Price", root.GetTransform(), {0.5f, 0}, {0.5f, 0}, {0, 22}, {214, 86});
  ui.Rounded(pill, glm::vec4(palette::kNavy.r, palette::kNavy.g, palette::kNavy.b, 0.85f), "Pill").raycastTarget =
      false;
  engine::GameObject& coin = ui.Node("Coin", pill.GetTransform(), {0, 0.5f}, {0, 0.5f}, {8, 0}, {70, 70});
  card.coin = &ui.Rounded(coin, glm::vec4(1), "Coin");
  card.coin->raycastTarget = false;
  // Starts 6 units after the coin, which ends at 78, and stops at 208 inside the 214 wide pill; a
  // wider amount needs a wider pill.
  engine::GameObject& price = ui.Node("Amount", pill.GetTransform(), {0, 0.5f}, {0, 0.5f}, {84, 0}, {124, 80});
  card.price = &ui.Label(price, "0", 50);
  card.price->raycastTarget = false;
  return card;
}

}  // namespace content::sample
