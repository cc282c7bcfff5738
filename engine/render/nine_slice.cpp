/*
 * Cuts a rectangle into at most nine textured quads by crossing four x positions with four y
 * positions, each paired with a texture coordinate.
 */
#include "engine/render/nine_slice.h"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

std::vector<SliceQuad> NineSlice::Build(const glm::vec2& min, const glm::vec2& max, const glm::vec2& textureSize,
                                        const glm::vec4& border, float borderScale) {
  std::vector<SliceQuad> out;
  const glm::vec2 size = max - min;
  // Written as negated comparisons so that NaN sizes also give an empty result.
  if (!(size.x > 0) || !(size.y > 0) || !(textureSize.x > 0) || !(textureSize.y > 0)) return out;
  const glm::vec4 b = glm::max(border, glm::vec4(0));
  if (b == glm::vec4(0)) {
    out.push_back({min, max, {0, 0}, {1, 1}});
    return out;
  }
  // Border sizes on screen; shrunk together per axis when the rectangle is too small.
  glm::vec4 screen = b * std::max(borderScale, 0.0f);
  // Borders of 20 and 20 in a width of 30 scale by 0.75 to 15 each, which leaves a centre column
  // of no width.
  const float sx = screen.x + screen.z > size.x ? size.x / (screen.x + screen.z) : 1;
  const float sy = screen.y + screen.w > size.y ? size.y / (screen.y + screen.w) : 1;
  screen.x *= sx, screen.z *= sx, screen.y *= sy, screen.w *= sy;
  const float xs[4] = {min.x, min.x + screen.x, max.x - screen.z, max.x};
  const float ys[4] = {min.y, min.y + screen.y, max.y - screen.w, max.y};
  // Uses the unscaled border, so shrinking on screen never changes which texels a corner shows.
  const float us[4] = {0, b.x / textureSize.x, 1 - b.z / textureSize.x, 1};
  const float vs[4] = {0, b.y / textureSize.y, 1 - b.w / textureSize.y, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Skips columns and rows without extent, such as a side whose border is zero.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      out.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}});
    }
  return out;
}

}  // namespace engine
