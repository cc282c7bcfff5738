// A picture on the canvas: a sprite (by name, looked up by the renderer; empty for a plain
// coloured rectangle) stretched over the object's rectangle, tinted by `color`.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  Image() { kind_ = GraphicKind::Image; }
  enum class Type {
    Simple,  // the whole sprite stretched over the rectangle
    Sliced,  // nine-slice: the `border` margins keep their size, the middle stretches
    Filled,  // the sprite cut to `fillAmount` from the left (horizontal fill)
  };

  std::string sprite;
  Type type = Type::Simple;
  // Nine-slice margins in sprite pixels: left, bottom, right, top.
  glm::vec4 border{0};
  // Filled images: the shown fraction, 0..1.
  float fillAmount = 1;
  // Simple images: fit the sprite's aspect ratio inside the rectangle.
  bool preserveAspect = false;
};

}  // namespace engine
