#include "engine/platform/screenshot.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC  // private to this file: other parts may embed stb too
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/log.h"
#include "engine/render/gl/gl_headers.h"

namespace engine {

std::vector<std::uint8_t> Screenshot::ReadPixels(int width, int height) {
  if (width < 1 || height < 1) return {};
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // RGBA/UNSIGNED_BYTE is the one read format every GLES 3.0 driver must accept.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = &rgba[std::size_t(height - 1 - y) * width * 4];
    std::uint8_t* dst = &rgb[std::size_t(y) * width * 3];
    for (int x = 0; x < width; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
  }
  return rgb;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  if (width < 1 || height < 1 || rgb.size() != std::size_t(width) * height * 3) {
    Log::Error("screenshot: no pixels to write to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    Log::Error("screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace engine
