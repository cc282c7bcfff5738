/*
 * Shrinks a square RGBA picture by a whole factor, turning each block of source pixels into one.
 */
#include "app/icon_image.h"

#include <cmath>

namespace app {

std::vector<std::uint8_t> IconImage::Downscale(const std::vector<std::uint8_t>& rgba, int size, int target) {
  if (size < 1 || target < 1 || target > size || size % target != 0 ||
      rgba.size() != std::size_t(size) * std::size_t(size) * 4)
    return {};
  const int block = size / target;
  const double samples = double(block) * block;
  std::vector<std::uint8_t> out(std::size_t(target) * target * 4);
  for (int ty = 0; ty < target; ++ty) {
    for (int tx = 0; tx < target; ++tx) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int y = ty * block; y < (ty + 1) * block; ++y) {
        // Starts at the block's first pixel in row y; four bytes make a pixel.
        const std::uint8_t* p = &rgba[(std::size_t(y) * size + std::size_t(tx) * block) * 4];
        for (int x = 0; x < block; ++x, p += 4) {
          const double alpha = p[3];
          r += p[0] * alpha;
          g += p[1] * alpha;
          b += p[2] * alpha;
          a += alpha;
        }
      }
      std::uint8_t* o = &out[(std::size_t(ty) * target + tx) * 4];
      // Example: one opaque red pixel and three transparent ones give r / a = 255, still full red,
      // and alpha 255 / 4, rounded to 64. A block with no alpha has no weight to divide by and
      // becomes black.
      if (a > 0) {
        o[0] = std::uint8_t(std::lround(r / a));
        o[1] = std::uint8_t(std::lround(g / a));
        o[2] = std::uint8_t(std::lround(b / a));
      } else {
        o[0] = o[1] = o[2] = 0;
      }
      o[3] = std::uint8_t(std::lround(a / samples));
    }
  }
  return out;
}

}  // namespace app
