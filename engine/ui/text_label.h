// A text on the canvas. The component holds the string and how it should look; the
// renderer lays out and draws the glyphs inside the object's rectangle with these fields.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/graphic.h"

namespace engine {

class TextLabel : public Graphic {
 public:
  // Where the text block sits in the rectangle.
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
  };

  TextLabel() {
    raycastTarget = false;
    kind_ = GraphicKind::Text;
  }

  // UTF-8. "\n" breaks lines.
  std::string text;
  // Name of the font face; empty: the default font.
  std::string font;
  // Height of a line in canvas units (the em size).
  float fontSize = 36;
  // Line advance as a multiple of fontSize.
  float lineSpacing = 1;
  Alignment alignment = Alignment::MiddleCenter;
  // Break lines at spaces to fit the rectangle's width; otherwise lines run past its edges.
  bool wordWrap = true;
  // Outline drawn around the glyphs, `outlineWidth` canvas units wide (0: none).
  glm::vec4 outlineColor{0, 0, 0, 1};
  float outlineWidth = 0;

  void SetText(std::string value) { text = std::move(value); }
  const std::string& Text() const { return text; }
};

}  // namespace engine
