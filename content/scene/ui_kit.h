// Small builders for the shipped scene's canvas: rounded panels, labels and buttons laid out
// by anchors, in the canvas units of the game's canvas (about 3300 units tall on any phone).
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace content {

// Registers the canvas sprites ("Rounded", "Pill", "Circle", "Coin") once per process.
void RegisterUiSprites();

struct UiKit {
  engine::World& world;

  // A child object with a RectTransform anchored at `anchor` (both corners) with its pivot
  // `pivot`, at `position` from the anchor, of `size`.
  engine::GameObject& Node(const std::string& name, engine::Transform& parent, glm::vec2 anchor, glm::vec2 pivot,
                           glm::vec2 position, glm::vec2 size);
  // A node that fills its parent.
  engine::GameObject& Fill(const std::string& name, engine::Transform& parent);
  // A nine-sliced rounded image on `object`.
  engine::Image& Rounded(engine::GameObject& object, const glm::vec4& color, const char* sprite = "Rounded");
  // A label filling `object`, white with a navy outline unless told.
  engine::TextLabel& Label(engine::GameObject& object, const std::string& text, float size,
                           const glm::vec4& color = {0.99f, 0.98f, 0.95f, 1}, bool outline = true);
};

}  // namespace content
