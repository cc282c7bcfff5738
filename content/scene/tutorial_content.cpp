#include "content/scene/tutorial_content.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/models/hand_model.h"
#include "content/scene/scene_layout.h"
#include "content/scene/ui_kit.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/sprite_library.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "game/runner/girl.h"

namespace content {
namespace {

namespace L = layout;
using glm::vec2;
using glm::vec3;

constexpr float kBottomMargin = 150;  // as the HUD's shop row
// Where the fingertips point: just over an item standing on its cell.
constexpr float kOverItem = 0.95f;

float CapsuleDistance(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
float BoxDistance(vec2 p, vec2 centre, vec2 half, float r) {
  const vec2 q = glm::abs(p - centre) - half + vec2(r);
  return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// The canvas hand: the index finger pointing down (tip at the bottom middle), skin with a
// navy outline, antialiased; 128 x 160 texels.
std::shared_ptr<engine::Texture> HandTexture() {
  constexpr int w = 128, h = 160;
  const glm::vec4 skin{0.99f, 0.79f, 0.64f, 1}, shade{0.93f, 0.66f, 0.52f, 1}, navy{0.13f, 0.16f, 0.32f, 1},
      cuff{0.97f, 0.96f, 0.92f, 1};
  // The parts: capsules (ends, radius) and rounded boxes (centre, half size, corner radius).
  const vec2 fingerA{54, 16}, fingerB{54, 74}, thumbA{28, 98}, thumbB{48, 80};
  const vec2 fistCentre{70, 102}, fistHalf{40, 32}, bandCentre{70, 146}, bandHalf{36, 10};
  constexpr float fingerR = 15, thumbR = 13, fistR = 20, bandR = 4;
  // A part is more than a texel away from a texel outside its box grown by a texel. Every
  // use of a distance below saturates from half a texel out (no alpha, no fill, not the
  // nearest part), so such a part's distance may stand as "far" without changing a byte; a
  // texel far from every part is clear (navy at no alpha).
  struct Box {
    vec2 lo, hi;
    bool Near(vec2 p) const { return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y; }
  };
  const Box fingerBox{glm::min(fingerA, fingerB) - (fingerR + 1), glm::max(fingerA, fingerB) + (fingerR + 1)};
  const Box thumbBox{glm::min(thumbA, thumbB) - (thumbR + 1), glm::max(thumbA, thumbB) + (thumbR + 1)};
  const Box fistBox{fistCentre - fistHalf - 1.0f, fistCentre + fistHalf + 1.0f};
  const Box bandBox{bandCentre - bandHalf - 1.0f, bandCentre + bandHalf + 1.0f};
  constexpr float kFar = 1e9f;
  std::uint8_t clear[4];
  for (int k = 0; k < 3; ++k) clear[k] = engine::ProceduralTextures::UnitToByte(navy[k]);
  clear[3] = 0;
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const vec2 p(x + 0.5f, y + 0.5f);
      std::uint8_t* o = &px[(std::size_t(y) * w + x) * 4];
      const float finger = fingerBox.Near(p) ? CapsuleDistance(p, fingerA, fingerB, fingerR) : kFar;
      const float fist = fistBox.Near(p) ? BoxDistance(p, fistCentre, fistHalf, fistR) : kFar;
      const float thumb = thumbBox.Near(p) ? CapsuleDistance(p, thumbA, thumbB, thumbR) : kFar;
      const float band = bandBox.Near(p) ? BoxDistance(p, bandCentre, bandHalf, bandR) : kFar;
      if (std::min({finger, fist, thumb, band}) == kFar) {
        std::copy(std::begin(clear), std::end(clear), o);
        continue;
      }
      const float d = std::min({finger, fist, thumb, band});
      const float outline = 4.5f;
      glm::vec4 c = band < 0.5f && band <= std::min({finger, fist, thumb}) ? cuff : skin;
      if (thumb < 0.5f && thumb <= fist) c = shade;
      const float inner = std::clamp(-(d + outline) + 0.5f, 0.0f, 1.0f);  // 1 well inside
      const glm::vec4 colour = glm::mix(navy, c, inner);
      const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
      for (int k = 0; k < 3; ++k) o[k] = engine::ProceduralTextures::UnitToByte(colour[k]);
      o[3] = engine::ProceduralTextures::UnitToByte(alpha);
    }
  auto texture = std::make_shared<engine::Texture>(w, h, std::move(px));
  texture->repeat = false;
  texture->name = "Hand";
  return texture;
}

// A node with the hand sprite and its soft shadow a little down and to the right.
void CanvasHand(UiKit& ui, engine::GameObject& node) {
  engine::GameObject& shadow = ui.Node("Shadow", node.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {18, -22}, {220, 275});
  auto& s = shadow.AddComponent<engine::Image>();
  s.sprite = "Hand";
  s.color = glm::vec4(0.10f, 0.10f, 0.22f, 0.45f);
  s.raycastTarget = false;
  engine::GameObject& hand = ui.Node("Hand", node.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {220, 275});
  auto& image = hand.AddComponent<engine::Image>();
  image.sprite = "Hand";
  image.raycastTarget = false;
}

// The rotation that turns local +Y onto `direction`.
glm::quat TurnUpTo(const vec3& direction) {
  const vec3 up(0, 1, 0), to = glm::normalize(direction);
  const vec3 axis = glm::cross(up, to);
  const float s = glm::length(axis);
  if (s < 1e-6f) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(std::atan2(s, glm::dot(up, to)), axis / s);
}

}  // namespace

void BuildTutorial(engine::World& world, const Hud& hud, Grid& grid, Character& runner) {
  RegisterUiSprites();
  if (!engine::SpriteLibrary::Contains("Hand")) engine::SpriteLibrary::Register("Hand", HandTexture());
  UiKit ui{world};
  engine::Transform& hudRoot = hud.gamePlay->GetTransform();

  // The tutorial's add button, where the shop row stands, and its finger above it.
  engine::GameObject& button =
      ui.Node("TutorialButton", hudRoot, {0.5f, 0}, {0.5f, 0}, {0, kBottomMargin}, {620, 360});
  ui.Rounded(button, glm::vec4(0.40f, 0.80f, 0.36f, 1));
  engine::GameObject& title = ui.Node("Title", button.GetTransform(), {0.5f, 1}, {0.5f, 1}, {0, -30}, {560, 130});
  ui.Label(title, "ADD", 110).raycastTarget = false;
  engine::GameObject& free = ui.Node("Free", button.GetTransform(), {0.5f, 0}, {0.5f, 0}, {0, 40}, {560, 140});
  ui.Label(free, "FREE", 120, glm::vec4(1.0f, 0.93f, 0.45f, 1)).raycastTarget = false;
  grid.tutorialButton = &button.AddComponent<engine::Button>();
  engine::GameObject& finger = ui.Node("TutorialFinger", button.GetTransform(), {0.5f, 1}, {0.5f, 0}, {150, -30}, {220, 275});
  CanvasHand(ui, finger);
  grid.tutorialFinger = &finger;
  button.SetActive(false);

  // The merge swipe: from over the first cell's item to over the second's, along world X.
  engine::GameObject& mergeRig = world.CreateObject("MergeSwipe");
  mergeRig.GetTransform().SetPosition(L::CellPosition(0) + vec3(0, kOverItem, 0));
  engine::GameObject& mergeFinger = world.CreateObject("MergeFinger", &mergeRig.GetTransform());
  BuildPointingHand(world, &mergeFinger.GetTransform());
  grid.mergeFinger = &mergeFinger;
  grid.mergeTarget = L::CellPosition(1).x - L::CellPosition(0).x;
  mergeFinger.SetActive(false);

  // The equip swipe: from over the second cell (where the merged piece lands) up to the
  // runner's chest, along the rig's local Y turned that way; the hand itself stays upright.
  const vec3 from = L::CellPosition(1) + vec3(0, kOverItem, 0);
  const vec3 to = L::kTreadmill + vec3(-0.25f, 1.95f, -0.5f);
  engine::GameObject& equipRig = world.CreateObject("EquipSwipe");
  equipRig.GetTransform().SetPosition(from);
  const glm::quat turn = TurnUpTo(to - from);
  equipRig.GetTransform().SetRotation(turn);
  engine::GameObject& equipFinger = world.CreateObject("EquipFinger", &equipRig.GetTransform());
  engine::GameObject& equipHand = BuildPointingHand(world, &equipFinger.GetTransform());
  equipHand.GetTransform().SetLocalRotation(glm::inverse(turn));
  grid.equipFinger = &equipFinger;
  grid.equipTarget = glm::length(to - from);
  equipFinger.SetActive(false);

  // The tap finger, tapping over the left tap area's pad.
  engine::GameObject& clickFinger = world.CreateObject("ClickFinger");
  clickFinger.GetTransform().SetPosition({L::kTapLeft.x, 0.45f, L::kTapLeft.z});
  BuildPointingHand(world, &clickFinger.GetTransform());
  auto& tapping = clickFinger.AddComponent<Girl>();
  tapping.target = -0.25f;
  tapping.duration = 0.3f;
  tapping.ease = engine::Ease::InOutSine;
  grid.clickFinger = &clickFinger;
  clickFinger.SetActive(false);

  // The tap step's hints and its tap control: the area round the runner takes the taps.
  engine::GameObject& taps = ui.Fill("TapHints", hudRoot);
  engine::GameObject& area = ui.Node("TutorialTapButton", taps.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 620},
                                     {1900, 800});
  area.AddComponent<engine::Image>().color = glm::vec4(0);
  engine::Button& tap = area.AddComponent<engine::Button>();
  tap.pressedTint = tap.normalTint;
  engine::GameObject& hint = ui.Node("Hint", taps.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1700, 170});
  ui.Label(hint, "TAP TO SPEED UP!", 120).raycastTarget = false;
  grid.tapTextParent = &taps;
  taps.SetActive(false);

  grid.tutorialElement = grid.elements.at(0);
  grid.tutorialElement1 = grid.elements.at(1);
  grid.tutorialChar = &runner;

  engine::Handle<Grid> g(grid);
  grid.tutorialButton->onClick.Subscribe([g] { g->TutorialButton(); });
  tap.onClick.Subscribe([g] { g->ClickButton(); });
}

}  // namespace content
