// An image on the CPU (8-bit RGBA, or one 8-bit channel for font atlases) with its sampling
// settings. The GL renderer uploads it on first use and again whenever Version() changes.
// Rows run bottom-up (row 0 is v = 0), as GL samples them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/resource_id.h"

namespace engine {

enum class TextureFormat { Rgba8, R8 };

class Texture {
 public:
  Texture() = default;
  // Throws EngineError unless pixels holds width * height * channels bytes (sizes >= 1).
  Texture(int width, int height, std::vector<std::uint8_t> pixels, TextureFormat format = TextureFormat::Rgba8);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  int Channels() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // The pixels to change in place (same size and format); call MarkChanged() afterwards.
  std::vector<std::uint8_t>& EditPixels() { return pixels_; }
  // Replaces the image (same checks as the constructor) and bumps the version.
  void SetPixels(int width, int height, std::vector<std::uint8_t> pixels);
  // Colour of the texel at (x, y), channels in [0, 1]; R8 reads as (1, 1, 1, r).
  glm::vec4 Texel(int x, int y) const;

  // Sampling: repeat (tiling belts) or clamp (UI, fonts); bilinear or nearest.
  bool repeat = true;
  bool linear = true;
  // Nine-slice borders in texels (left, bottom, right, top): UI images drawn sliced keep
  // these margins unscaled. Zero means the image stretches.
  glm::vec4 sliceBorder{0};
  std::string name;

  std::uint64_t Version() const { return version_; }
  void MarkChanged() { ++version_; }
  // Identity for GPU caches (a copy of a texture is another texture).
  std::uint64_t Id() const { return id_.Value(); }
  // Expires when this resource is destroyed: its GPU copy is freed then.
  std::weak_ptr<const void> Lifetime() const { return id_.Lifetime(); }

 private:
  ResourceId id_;
  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::Rgba8;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
