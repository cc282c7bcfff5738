// Writes what GL drew to a PNG: reads the bound framebuffer with glReadPixels (call before
// the buffer swap) and flips its bottom-up rows. Needs a current GL context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
 public:
  // Rows top-down of the current read framebuffer, `width` x `height` from (0, 0): RGB, or
  // RGBA with `channels` 4 (the alpha is only meaningful when the surface has an alpha channel).
  static std::vector<std::uint8_t> ReadPixels(int width, int height, int channels = 3);
  // The two halves of ReadPixels, so the second can run on another thread: the framebuffer's
  // rows as GL gives them (bottom-up RGBA), and those rows turned top-down RGB (or RGBA with
  // `channels` 4), which needs no GL context. Empty for a size or channel count out of range.
  static std::vector<std::uint8_t> ReadRgba(int width, int height);
  static std::vector<std::uint8_t> FromRgba(const std::vector<std::uint8_t>& rgba, int width, int height,
                                            int channels = 3);
  // Writes top-down RGB (or RGBA, `channels` 4) rows as a PNG; false (and one logged error)
  // when it cannot.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                       int channels = 3);
};

}  // namespace engine
