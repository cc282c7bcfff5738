/*
 * Paints small RGBA textures in code, four bytes per texel and row by row. Each generator checks
 * its size, limits its shape parameters, works out a colour for each texel and hands the finished
 * buffer to a new Texture. Coordinates are mostly taken at texel centres (the + 0.5), which keeps
 * patterns symmetric. The rounded rectangle also records slice borders that match the order
 * NineSlice::Build() takes.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/engine_error.h"

namespace engine {
namespace {

void Put(std::vector<std::uint8_t>& px, std::size_t i, const glm::vec4& c) {
  px[i * 4 + 0] = ProceduralTextures::UnitToByte(c.r);
  px[i * 4 + 1] = ProceduralTextures::UnitToByte(c.g);
  px[i * 4 + 2] = ProceduralTextures::UnitToByte(c.b);
  px[i * 4 + 3] = ProceduralTextures::UnitToByte(c.a);
}

// The upper limit holds a square texture's buffer to 4096 * 4096 * 4 bytes, which is 64 MiB.
void CheckSize(int size, const char* what) {
  if (size < 1 || size > 4096) throw EngineError(std::string(what) + " size must be 1..4096, got " + std::to_string(size));
}

// Signed distance from a point to a rounded rectangle centred at the origin (negative inside).
float RoundedRectDistance(glm::vec2 p, glm::vec2 half, float radius) {
  // With half (8, 8) and radius 4, the point (8, 0) gives 4 + 0 - 4 = 0, on the edge; the centre
  // gives 0 - 4 - 4 = -8; the corner (8, 8) gives about 1.66, outside the rounding.
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

}  // namespace

std::shared_ptr<Texture> ProceduralTextures::Stripes(int size, int stripes, const glm::vec4& a, const glm::vec4& b,
                                                     float softness) {
  CheckSize(size, "stripes texture");
  stripes = std::max(stripes, 1);
  softness = std::clamp(softness, 0.0f, 0.5f);
  std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    // Position within one a+b period, 0..1; a triangle wave gives both edges the same ramp.
    const float t = std::fmod((y + 0.5f) / size * stripes, 1.0f);
    const float tri = std::abs(t - 0.5f) * 2;  // 1 at the period's ends, 0 in its middle
    // A softness of 0 needs its own branch, since smoothstep is undefined when its two edges are
    // equal. With size 8 and one stripe, rows 0, 1, 6 and 7 get a and rows 2 to 5 get b, so a band
    // of a continues across the seam between tiles.
    const float w = softness > 0 ? glm::smoothstep(0.5f - softness, 0.5f + softness, tri) : (tri > 0.5f ? 1.f : 0.f);
    const glm::vec4 c = glm::mix(b, a, w);
    for (int x = 0; x < size; ++x) Put(px, std::size_t(y) * size + x, c);
  }
  auto tex = std::make_shared<Texture>(size, size, std::move(px));
  tex->name = "Stripes";
  return tex;
}

std::shared_ptr<Texture> ProceduralTextures::Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
  CheckSize(size, "checker texture");
  cells = std::max(cells, 1);
  std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Integer division spreads the remainder when the size does not divide evenly: 10 texels in
      // 3 cells give widths of 4, 3 and 3.
      const int cx = x * cells / size, cy = y * cells / size;
      Put(px, std::size_t(y) * size + x, (cx + cy) % 2 == 0 ? a : b);
    }
  auto tex = std::make_shared<Texture>(size, size, std::move(px));
  tex->name = "Checker";
  tex->linear = false;
  return tex;
}

std::shared_ptr<Texture> ProceduralTextures::Gradient(int width, int height, const glm::vec4& bottom,
                                                      const glm::vec4& top) {
  CheckSize(width, "gradient texture");
  CheckSize(height, "gradient texture");
  std::vector<std::uint8_t> px(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Dividing by height - 1 makes the last row exactly the top colour; a single row would divide
    // by zero, so it takes the bottom colour.
    const float t = height == 1 ? 0.f : float(y) / (height - 1);
    const glm::vec4 c = glm::mix(bottom, top, glm::smoothstep(0.0f, 1.0f, t));
    for (int x = 0; x < width; ++x) Put(px, std::size_t(y) * width + x, c);
  }
  auto tex = std::make_shared<Texture>(width, height, std::move(px));
  tex->name = "Gradient";
  tex->repeat = false;
  return tex;
}

std::shared_ptr<Texture> ProceduralTextures::RadialFalloff(int size, float hardness) {
  CheckSize(size, "radial texture");
  // Staying below 1 keeps the two smoothstep edges in the loop apart.
  hardness = std::clamp(hardness, 0.0f, 0.99f);
  std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Maps texel centres to -1..1: a size of 4 gives -0.75, -0.25, 0.25 and 0.75. Texels more
      // than 1 from the centre, as in the corners, get alpha 0 but stay white.
      const glm::vec2 p((x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1);
      const float r = glm::length(p);
      const float a = 1 - glm::smoothstep(hardness, 1.0f, r);
      Put(px, std::size_t(y) * size + x, {1, 1, 1, a});
    }
  auto tex = std::make_shared<Texture>(size, size, std::move(px));
  tex->name = "RadialFalloff";
  tex->repeat = false;
  return tex;
}

std::shared_ptr<Texture> ProceduralTextures::RoundedRect(const RoundedRectStyle& style) {
  CheckSize(style.size, "rounded rect texture");
  const int size = style.size;
  const float radius = std::clamp(float(style.radius), 0.0f, size * 0.5f - 1);
  const float bevel = std::clamp(float(style.bevel), 0.0f, size * 0.5f - radius);
  std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
  const glm::vec2 half(size * 0.5f);
  // The texture is its own mirror image across the vertical middle (every term below reads
  // |x| from the centre, and the texel centres mirror exactly): the right half copies the left.
  const int computed = (size + 1) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < computed; ++x) {
      const glm::vec2 p(x + 0.5f - half.x, y + 0.5f - half.y);
      const float d = RoundedRectDistance(p, half, radius);
      // A ramp one texel wide smooths the edge: a distance of -0.5 is fully covered, 0 is half
      // covered and 0.5 is empty.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      // The face is the same shape lifted by the bevel; below it the lip shows.
      const float dFace = RoundedRectDistance(p - glm::vec2(0, bevel * 0.5f), half - glm::vec2(0, bevel * 0.5f), radius);
      // Shifting the centre and cutting the half height by the same amount keeps the top edge and
      // raises only the bottom: size 32 with bevel 4 gives a face from y = -12 to 16.
      const float face = std::clamp(0.5f - dFace, 0.0f, 1.0f);
      glm::vec4 c = glm::mix(style.bevelColor, style.fill, bevel > 0 ? face : 1.0f);
      if (style.outline > 0) {
        // Zero in the outline band and one inside it: an outline of 2 blends into the fill between
        // distances -1.5 and -2.5.
        const float inner = std::clamp(-d - style.outline + 0.5f, 0.0f, 1.0f);
        c = glm::mix(style.outlineColor, c, inner);
      }
      c.a *= coverage;
      // Transparent texels keep the edge colour so bilinear filtering leaves no dark fringe.
      Put(px, std::size_t(y) * size + x, c);
      // An odd size has a middle column that is its own mirror: size 5 computes x = 0 to 2, and
      // column 2 has nothing to copy to.
      if (size - 1 - x != x)
        std::copy_n(&px[(std::size_t(y) * size + x) * 4], 4, &px[(std::size_t(y) * size + (size - 1 - x)) * 4]);
    }
  auto tex = std::make_shared<Texture>(size, size, std::move(px));
  tex->name = "RoundedRect";
  tex->repeat = false;
  // Left, bottom, right, top. The bottom includes the bevel so that the lip is not stretched:
  // radius 8 with bevel 4 gives 9, 13, 9, 9.
  tex->sliceBorder = glm::vec4(radius + 1, radius + bevel + 1, radius + 1, radius + 1);
  return tex;
}

}  // namespace engine
