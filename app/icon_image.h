// Square RGBA pictures for the icons: the scene is drawn once, large, and scaled down to
// every icon size by averaging whole blocks of pixels, which also smooths its edges.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace app {

class IconImage {
 public:
  // The sizes the install and the page use, in pixels (64 to 512).
  static constexpr std::array<int, 5> kSizes = {64, 128, 192, 256, 512};
  // The size the scene is drawn at: a whole multiple of every size above (3 x 512, 8 x 192),
  // so each scaled pixel is the average of a whole block.
  static constexpr int kSourceSize = 1536;

  // `rgba` (top-down rows, `size` x `size`) scaled down to `target` x `target`, each pixel the
  // average of its `size / target` square block. Colour is averaged weighted by alpha, so
  // transparent pixels (whatever colour they hold) do not darken the edges. Empty when
  // `target` does not divide `size` or `rgba` does not hold size x size pixels.
  static std::vector<std::uint8_t> Downscale(const std::vector<std::uint8_t>& rgba, int size, int target);
};

}  // namespace app
