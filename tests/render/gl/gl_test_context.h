// A small offscreen GL ES 3.0 context for renderer tests that draw a frame and read pixels
// back, without the app's frame loop.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace rendertest {

class GlTestContext {
 public:
  GlTestContext(int width, int height);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool Ok() const { return context_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Colour of the pixel at (x, y), origin bottom-left, channels 0..1, from the back buffer.
  glm::vec4 Pixel(int x, int y) const;

 private:
  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace rendertest
