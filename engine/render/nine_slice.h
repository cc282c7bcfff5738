// Splits a rectangle into the nine quads of a sliced image: the corners keep the texture's
// border size (times `borderScale`), the edges stretch one way and the centre both ways, so
// a small rounded-panel texture draws panels of any size. Borders that do not fit shrink
// evenly so the corners never overlap.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct SliceQuad {
  glm::vec2 min{0}, max{0};
  glm::vec2 uvMin{0}, uvMax{0};
};

class NineSlice {
 public:
  // `border` in texels (left, bottom, right, top) of a `textureSize` texture; a zero border
  // gives one stretched quad. Empty rectangles give nothing.
  static std::vector<SliceQuad> Build(const glm::vec2& min, const glm::vec2& max, const glm::vec2& textureSize,
                                      const glm::vec4& border, float borderScale = 1);
};

}  // namespace engine
