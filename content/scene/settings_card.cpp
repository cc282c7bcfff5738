/*
 * Builds the settings overlay and the gear button that opens it, then ties every button to one
 * SettingsPanel component. BuildSettingsCard first registers the sprites that the nodes refer to
 * by name, next makes the nodes with UiKit, hands the panel pointers to the parts it controls, and
 * subscribes the clicks last. No state is kept here: the panel holds it. The gear picture is
 * computed texel by texel from distance and angle, so no image file is needed.
 */
#include "content/scene/settings_card.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/scene/ui_kit.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/sprite_library.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace content {
namespace {

constexpr glm::vec4 kNavy{0.13f, 0.16f, 0.32f, 1};
constexpr glm::vec4 kPanel{0.99f, 0.97f, 0.92f, 1};
constexpr glm::vec4 kBlue{0.25f, 0.62f, 0.98f, 1};
constexpr glm::vec4 kGreen{0.40f, 0.80f, 0.36f, 1};
constexpr glm::vec4 kRed{0.95f, 0.40f, 0.35f, 1};
constexpr glm::vec4 kGrey{0.62f, 0.64f, 0.70f, 1};
// The gear button adds 230 to this, so its top edge sits 400 units below the top of its parent.
constexpr float kTopMargin = 170;  // as the HUD's top row

// A white gear with eight rounded teeth and a hole, antialiased, on a clear ground.
std::shared_ptr<engine::Texture> GearTexture(int size) {
  constexpr float kRim = 0.33f, kTooth = 0.12f, kHole = 0.13f;  // radii, in texture widths
  // The tips reach 0.45 of the width from the centre, inside the half width of 0.5, so the teeth
  // are not cut by the texture's edge.
  constexpr float kToothTip = kRim + kTooth;
  std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
  const float texel = 1.0f / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Texel centres measured from the middle of the picture, in texture widths, so the shape is
      // the same at any size.
      const float u = (x + 0.5f) * texel - 0.5f, v = (y + 0.5f) * texel - 0.5f;
      const float d = std::sqrt(u * u + v * v);
      std::uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
      // Clear texels are white too: filtering across the edge then blends white with white and
      // leaves no dark fringe. Their alpha stays at the vector's initial 0.
      p[0] = p[1] = p[2] = 255;
      // Beyond the longest tooth and inside the hole nothing shows whatever the angle: the
      // costly angle is for the ring between them only.
      if (d >= kToothTip || d <= kHole) continue;
      // A texel a texel or more inside the rim is covered whatever the angle too.
      float rim = 1;
      // The outer edge is never nearer than kRim, so deeper texels would clamp to 1 anyway. At
      // size 128 a texel is about 0.0078, and only distances above about 0.322 need the angle.
      if ((kRim - d) / texel < 1) {
        const float angle = std::atan2(v, u);
        // Teeth: the rim steps out where cos(8a) is high, with soft shoulders.
        const float tooth = std::clamp((std::cos(8 * angle) + 0.15f) * 2.5f, 0.0f, 1.0f);
        // The clamp gives a full tooth where the cosine is 0.25 or more and none at -0.15 or less,
        // so the edge moves between 0.45 and 0.33.
        const float outer = kRim + kTooth * tooth;
        rim = std::clamp((outer - d) / texel, 0.0f, 1.0f);
      }
      // Each edge fades over one texel. The product keeps a texel visible only where it is both
      // inside the outer edge and outside the hole.
      const float alpha = rim * std::clamp((d - kHole) / texel, 0.0f, 1.0f);
      p[3] = engine::ProceduralTextures::UnitToByte(alpha);
    }
  auto texture = std::make_shared<engine::Texture>(size, size, std::move(px));
  texture->repeat = false;
  texture->name = "Gear";
  return texture;
}

// Positions are measured from the parent's centre. The text must not be null; an empty one gives a
// button without a label.
engine::Button& MakeButton(UiKit& ui, engine::Transform& parent, const char* name, glm::vec2 position, glm::vec2 size,
                           const glm::vec4& face, const char* text, float textSize) {
  engine::GameObject& node = ui.Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  ui.Rounded(node, face);
  // The label ignores touches so that they reach the button's own face beneath it.
  if (*text) ui.Label(node, text, textSize).raycastTarget = false;
  return node.AddComponent<engine::Button>();
}

// A row: the setting's name on the left, a switch showing ON / OFF on the right.
engine::Button& MakeSwitchRow(UiKit& ui, engine::Transform& card, const char* name, const char* title, float y,
                              engine::TextLabel*& state, engine::Image*& face) {
  // The title spans x from -610 to 150 and the switch from 210 to 590, which leaves 60 units
  // between them and keeps both inside the card's half width of 700.
  engine::GameObject& label = ui.Node(std::string(name) + "Label", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {-230, y}, {760, 170});
  ui.Label(label, title, 110, kNavy, false).alignment = engine::TextLabel::Alignment::MiddleLeft;
  engine::GameObject& node = ui.Node(name, card, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, y}, {380, 170});
  // Face and state go back to the caller through the reference parameters, because the panel has
  // to recolour and reword them. Green and ON are only the look they are built with.
  face = &ui.Rounded(node, kGreen, "Pill");
  state = &ui.Label(node, "ON", 100);
  state->raycastTarget = false;
  return node.AddComponent<engine::Button>();
}

}  // namespace

SettingsPanel& BuildSettingsCard(engine::World& world, const Hud& hud) {
  RegisterUiSprites();
  // The check lets a second build reuse the registered texture instead of computing it again.
  if (!engine::SpriteLibrary::Contains("Gear")) engine::SpriteLibrary::Register("Gear", GearTexture(128));
  UiKit ui{world};
  engine::Transform& root = hud.canvas->GetTransform();
  engine::Transform& hudRoot = hud.gamePlay->GetTransform();

  // The gear: a navy round button under the level label, out of the way of the play area.
  engine::GameObject& gear = ui.Node("SettingsButton", hudRoot, {1, 1}, {1, 1}, {-60, -kTopMargin - 230}, {200, 200});
  ui.Rounded(gear, glm::vec4(0.13f, 0.16f, 0.32f, 0.78f), "Circle");
  engine::GameObject& icon = ui.Node("Gear", gear.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150});
  auto& gearImage = icon.AddComponent<engine::Image>();
  gearImage.sprite = "Gear";
  gearImage.color = glm::vec4(0.99f, 0.98f, 0.95f, 1);
  // Touches pass through the icon to the round face, which carries the button.
  gearImage.raycastTarget = false;
  engine::Button& gearButton = gear.AddComponent<engine::Button>();

  // The overlay, over every other panel: a dim backdrop that takes every touch, the card.
  engine::GameObject& overlay = ui.Fill("Settings", root);
  overlay.AddComponent<engine::Image>().color = glm::vec4(0.10f, 0.12f, 0.24f, 0.6f);
  engine::GameObject& card = ui.Node("Card", overlay.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {1400, 1560});
  ui.Rounded(card, kPanel);
  engine::Transform& c = card.GetTransform();
  // Anchored to the card's top edge by its own centre, so half of its 250 units stand out above
  // the card.
  engine::GameObject& banner = ui.Node("Banner", c, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {1100, 250});
  ui.Rounded(banner, kBlue);
  ui.Label(banner, "SETTINGS", 140);

  auto& panel = overlay.AddComponent<SettingsPanel>();
  // This is the whole overlay with its backdrop, not the inner node named "Card".
  panel.card = &overlay;
  // MakeSwitchRow fills these through references to pointers, so both rows must be made before the
  // panel's fields are set from them.
  engine::TextLabel* soundState = nullptr;
  engine::TextLabel* vibrationState = nullptr;
  engine::Image* soundFace = nullptr;
  engine::Image* vibrationFace = nullptr;
  engine::Button& sound = MakeSwitchRow(ui, c, "SoundSwitch", "SOUND", 420, soundState, soundFace);
  engine::Button& vibration = MakeSwitchRow(ui, c, "VibrationSwitch", "VIBRATION", 170, vibrationState, vibrationFace);
  panel.soundState = soundState;
  panel.vibrationState = vibrationState;
  panel.soundSwitch = soundFace;
  panel.vibrationSwitch = vibrationFace;
  // The same green that MakeSwitchRow gives a new switch; change both together.
  panel.onColor = kGreen;
  panel.offColor = kGrey;
  engine::Button& reset = MakeButton(ui, c, "ResetButton", {0, -150}, {1000, 220}, kRed, "RESET PROGRESS", 100);
  engine::Button& close = MakeButton(ui, c, "CloseButton", {0, -520}, {800, 260}, kGreen, "CLOSE", 130);

  // The confirmation, over the card.
  engine::GameObject& confirm = ui.Fill("ResetConfirm", overlay.GetTransform());
  confirm.AddComponent<engine::Image>().color = glm::vec4(0.10f, 0.12f, 0.24f, 0.45f);
  engine::GameObject& ask = ui.Node("Card", confirm.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {1300, 1000});
  ui.Rounded(ask, kPanel);
  engine::GameObject& question = ui.Node("Question", ask.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 260}, {1200, 170});
  ui.Label(question, "RESET ALL PROGRESS?", 105, kNavy, false);
  engine::GameObject& detail = ui.Node("Detail", ask.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {1200, 130});
  ui.Label(detail, "gold, items and levels start over", 78, kNavy, false);
  // The two buttons span -560 to -40 and 40 to 560, leaving an 80 unit gap against a slip of the
  // finger.
  engine::Button& yes = MakeButton(ui, ask.GetTransform(), "ConfirmResetButton", {-300, -260}, {520, 240}, kRed, "RESET", 110);
  engine::Button& no = MakeButton(ui, ask.GetTransform(), "CancelResetButton", {300, -260}, {520, 240}, kGrey, "CANCEL", 110);
  panel.confirmCard = &confirm;

  // Clicks come after this function has returned, so each lambda keeps its own copy of the handle
  // rather than a reference to a local.
  engine::Handle<SettingsPanel> p(panel);
  gearButton.onClick.Subscribe([p] { p->Open(); });
  sound.onClick.Subscribe([p] { p->ToggleSound(); });
  vibration.onClick.Subscribe([p] { p->ToggleVibration(); });
  // This button only asks; ConfirmReset is reached from the confirmation's own button.
  reset.onClick.Subscribe([p] { p->AskReset(); });
  close.onClick.Subscribe([p] { p->Close(); });
  yes.onClick.Subscribe([p] { p->ConfirmReset(); });
  no.onClick.Subscribe([p] { p->CancelReset(); });
  return panel;
}

}  // namespace content
