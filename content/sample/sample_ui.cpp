#include "content/sample/sample_ui.h"

#include <memory>

#include "content/models/palette.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_graph.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/sprite_library.h"

namespace content::sample {
namespace {

// The money panel's bounce: a quick squash and overshoot of its scale. Two bounce states
// that lead into each other, so every "play" restarts the bounce, also during one (a
// transition from any state never leads back into the playing state).
std::shared_ptr<const engine::AnimationGraph> BounceGraph() {
  static const std::shared_ptr<const engine::AnimationGraph> graph = [] {
    auto idle = std::make_shared<engine::AnimationClip>("Idle", true);
    idle->AddTrack("", engine::AnimatedProperty::LocalScale, {{0, glm::vec3(1)}, {1, glm::vec3(1)}});
    auto bounce = std::make_shared<engine::AnimationClip>("Bounce", false);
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
    g->AddExitTransition("BounceA", "Idle", 1, 0);
    g->AddExitTransition("BounceB", "Idle", 1, 0);
    return std::shared_ptr<const engine::AnimationGraph>(g);
  }();
  return graph;
}

}  // namespace

void RegisterSampleSprites() {
  RegisterUiSprites();
  if (engine::SpriteLibrary::Contains("CoinOff")) return;
  engine::RoundedRectStyle coin;
  coin.size = 64;
  coin.radius = 31;
  coin.bevel = 0;
  coin.fill = glm::vec4(0.74f, 0.75f, 0.79f, 1);
  coin.outlineColor = glm::vec4(0.52f, 0.54f, 0.60f, 1);
  coin.outline = 5;
  engine::SpriteLibrary::Register("CoinOff", engine::ProceduralTextures::RoundedRect(coin));
}

MoneyPanel BuildMoneyPanel(UiKit& ui, engine::Transform& parent) {
  MoneyPanel money;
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
  money.value->alignment = engine::TextLabel::Alignment::MiddleLeft;
  money.value->raycastTarget = false;
  money.animator = &pill.AddComponent<engine::AnimationController>(BounceGraph());
  return money;
}

engine::GameObject& BuildFloatingAmount(engine::World& world, const char* name, const glm::vec4& color) {
  engine::GameObject& root = world.CreateTemplate(name);
  engine::RectTransform::Ensure(root).SetSizeDelta({320, 110});
  UiKit ui{world};
  engine::TextLabel& label = ui.Label(root, "0", 84, color);
  label.outlineWidth = 9;
  label.raycastTarget = false;
  return root;
}

engine::Button& BuildBottomButton(UiKit& ui, engine::Transform& parent, const char* name, const std::string& caption,
                                  float anchorX, const glm::vec4& face) {
  engine::GameObject& node = ui.Node(name, parent, {anchorX, 0}, {0.5f, 0}, {0, 90}, {440, 170});
  ui.Rounded(node, face);
  engine::GameObject& text = ui.Fill("Caption", node.GetTransform());
  ui.Label(text, caption, 72).raycastTarget = false;
  return node.AddComponent<engine::Button>();
}

}  // namespace content::sample
