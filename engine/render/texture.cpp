/*
 * Stores texture images, letting the constructor and SetPixels take only a buffer whose byte count
 * matches the size and channels, which is what Texel's index arithmetic relies on.
 */
#include "engine/render/texture.h"

#include "engine/core/engine_error.h"

namespace engine {
namespace {
void CheckImage(int width, int height, std::size_t bytes, int channels) {
  if (width < 1 || height < 1)
    throw EngineError("texture size " + std::to_string(width) + "x" + std::to_string(height) + " is empty");
  // Widened before multiplying: 32768 x 32768 x 4 would overflow a 32-bit int.
  const std::size_t want = std::size_t(width) * std::size_t(height) * std::size_t(channels);
  if (bytes != want)
    throw EngineError("texture " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
                      std::to_string(want) + " bytes, got " + std::to_string(bytes));
}
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> pixels, TextureFormat format) : format_(format) {
  // Channels() reads format_, which the initialiser list has already set.
  CheckImage(width, height, pixels.size(), Channels());
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> pixels) {
  // Checked before any member changes, so a throw leaves the old image and version intact.
  CheckImage(width, height, pixels.size(), Channels());
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  MarkChanged();
}

glm::vec4 Texture::Texel(int x, int y) const {
  // A negative coordinate casts to a huge value, beyond any width.
  CheckIndex(static_cast<std::size_t>(x), static_cast<std::size_t>(width_), "texture column");
  CheckIndex(static_cast<std::size_t>(y), static_cast<std::size_t>(height_), "texture row");
  const std::size_t i = (std::size_t(y) * width_ + x) * Channels();
  if (format_ == TextureFormat::R8) return {1, 1, 1, pixels_[i] / 255.0f};
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

}  // namespace engine
