// A text label placed in the world (the speed number over the runner, "+$N" popups): drawn
// with the embedded font's distance field, optionally turned to face the camera, with an
// outline so it reads on any background. Sizes are in world units.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/text_layout.h"

namespace engine {

class WorldText : public Component {
 public:
  WorldText() = default;
  explicit WorldText(std::string text, float size = 0.5f) : text(std::move(text)), size(size) {}

  std::string text;
  float size = 0.5f;  // line height in world units (scaled by the object's scale)
  glm::vec4 color{0.98f, 0.98f, 0.96f, 1};
  glm::vec4 outlineColor{0.13f, 0.16f, 0.32f, 1};
  // Outline width as a share of the size (0 for none; capped by the font's MaxOutline()).
  float outlineWidth = 0.12f;
  TextAlignment alignment = TextAlignment::Center;
  // Faces the camera whatever the object's rotation (keeps its position and scale).
  bool billboard = true;
  bool visible = true;

  bool ShouldDraw() const { return visible && !text.empty() && size > 0 && IsActiveAndEnabled(); }
};

}  // namespace engine
