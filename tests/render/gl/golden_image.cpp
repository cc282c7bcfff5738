/*
 * Loads pictures through stb_image as packed RGB and measures what share of the pixels differs
 * between two of them.
 */
#include "render/gl/golden_image.h"

#include <algorithm>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace rendertest {

Image LoadRgb(const std::string& path) {
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 3);
  if (!data) return img;
  img.rgb.assign(data, data + std::size_t(img.width) * img.height * 3);
  stbi_image_free(data);
  return img;
}

double DifferingShare(const Image& a, const Image& b, int threshold) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    // The worst channel decides, so a pixel counts once at most: differences of 10, 30 and 5 give
    // 30, which exceeds a threshold of 24.
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])));
    if (worst > threshold) ++differing;
  }
  return double(differing) / double(a.rgb.size() / 3);
}

}  // namespace rendertest
