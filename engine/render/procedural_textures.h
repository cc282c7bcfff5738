// Textures made in code for content: belt stripes, checkers, background gradients, soft
// radial blobs (contact shadows, particles) and rounded panels for nine-slice UI images.
// Colours are RGBA in [0, 1]; edges are antialiased so they read well when scaled.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace engine {

struct RoundedRectStyle {
  int size = 64;            // square texture side in texels
  int radius = 20;          // corner radius in texels
  glm::vec4 fill{0.98f, 0.96f, 0.91f, 1};
  // Two-tone bevel: a darker lip along the bottom edge, `bevel` texels high.
  glm::vec4 bevelColor{0.80f, 0.74f, 0.66f, 1};
  int bevel = 6;
  // Outline drawn inside the edge (0 for none).
  glm::vec4 outlineColor{0.16f, 0.20f, 0.35f, 1};
  int outline = 0;
};

class ProceduralTextures {
 public:
  // A channel in [0, 1] as the byte a texel stores: clamped (NaN as 0), times 255, rounded
  // to the nearest with halves up (exactly std::lround's result, without its library call:
  // texture loops call this four times a texel).
  static std::uint8_t UnitToByte(float v) {
    const float x = (v > 0 ? (v < 1 ? v : 1.0f) : 0.0f) * 255;
    const int whole = static_cast<int>(x);
    return static_cast<std::uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
  }

  // `stripes` bands of a and b across v (horizontal bands; a belt scrolled along v moves
  // them), with a soft edge of `softness` (share of a band, 0..0.5).
  static std::shared_ptr<Texture> Stripes(int size, int stripes, const glm::vec4& a, const glm::vec4& b,
                                          float softness = 0.08f);
  static std::shared_ptr<Texture> Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b);
  // Vertical gradient from `bottom` (v = 0) to `top` (v = 1); clamps, for backgrounds.
  static std::shared_ptr<Texture> Gradient(int width, int height, const glm::vec4& bottom, const glm::vec4& top);
  // White centre fading to transparent at the rim (alpha = smooth falloff); tint by material.
  static std::shared_ptr<Texture> RadialFalloff(int size, float hardness = 0.3f);
  // Rounded panel with its nine-slice borders set to radius (and the bevel at the bottom).
  static std::shared_ptr<Texture> RoundedRect(const RoundedRectStyle& style = {});
};

}  // namespace engine
