/*
 * Makes the shared canvas sprites and the basic nodes, images and labels from which the scene's
 * screens are put together. RegisterUiSprites has to run before the sprites are needed, since
 * Rounded stores only a sprite's name. Node and Fill create the placed objects; Rounded and Label
 * then add components to them.
 */
#include "content/scene/ui_kit.h"

#include <string_view>

#include "engine/render/procedural_textures.h"
#include "engine/render/sprite_library.h"

namespace content {

void RegisterUiSprites() {
  using engine::ProceduralTextures;
  using engine::SpriteLibrary;
  // "Rounded" stands for all four names: they are registered together, so finding it means the
  // rest are there.
  if (SpriteLibrary::Contains("Rounded")) return;
  engine::RoundedRectStyle panel;
  panel.size = 64;
  panel.radius = 22;
  panel.fill = glm::vec4(1);
  panel.bevelColor = glm::vec4(0.78f, 0.78f, 0.8f, 1);
  panel.bevel = 7;
  SpriteLibrary::Register("Rounded", ProceduralTextures::RoundedRect(panel));
  engine::RoundedRectStyle pill = panel;
  // Just under half of the 64 texel side, so the corners meet in a near circle.
  pill.radius = 31;
  pill.bevel = 0;
  // A full pill of a square is a circle: one texture serves both names.
  const std::shared_ptr<engine::Texture> round = ProceduralTextures::RoundedRect(pill);
  SpriteLibrary::Register("Pill", round);
  SpriteLibrary::Register("Circle", round);
  engine::RoundedRectStyle coin = pill;
  coin.fill = glm::vec4(1.0f, 0.82f, 0.22f, 1);
  coin.outlineColor = glm::vec4(0.85f, 0.55f, 0.1f, 1);
  coin.outline = 5;
  SpriteLibrary::Register("Coin", ProceduralTextures::RoundedRect(coin));
}

engine::GameObject& UiKit::Node(const std::string& name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 pivot,
                                glm::vec2 position, glm::vec2 size) {
  engine::GameObject& object = world.CreateObject(name, &parent);
  engine::RectTransform& rect = engine::RectTransform::Ensure(object);
  // With both anchors on one point the parent's size adds nothing, and the size delta is the
  // node's whole size.
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

engine::GameObject& UiKit::Fill(const std::string& name, engine::Transform& parent) {
  engine::GameObject& object = world.CreateObject(name, &parent);
  engine::RectTransform::Ensure(object).Stretch();
  return object;
}

engine::Image& UiKit::Rounded(engine::GameObject& object, const glm::vec4& color, const char* sprite) {
  engine::Image& image = object.AddComponent<engine::Image>();
  image.sprite = sprite;
  // Round icons keep their shape; panels stretch between fixed corners.
  const bool round = std::string_view(sprite) == "Circle" || std::string_view(sprite) == "Coin";
  image.type = round ? engine::Image::Type::Simple : engine::Image::Type::Sliced;
  // The 24 texel border takes in the whole 22 texel corner of "Rounded", so stretching a panel
  // leaves its curves alone.
  image.border = round ? glm::vec4(0) : glm::vec4(24);
  image.color = color;
  return image;
}

engine::TextLabel& UiKit::Label(engine::GameObject& object, const std::string& text, float size, const glm::vec4& color,
                                bool outline) {
  engine::TextLabel& label = object.AddComponent<engine::TextLabel>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.wordWrap = false;
  if (outline) {
    label.outlineColor = glm::vec4(0.13f, 0.16f, 0.32f, 1);
    // The outline grows with the text: size 100 gets 8 units.
    label.outlineWidth = size * 0.08f;
  }
  return label;
}

}  // namespace content
