// The size of the drawable screen in pixels and its density, set by the platform when the
// window (or page canvas) is created or resized; 540 x 960 at 160 dpi until then. Screen
// pixels have their origin at the bottom-left corner with y up, the convention of every
// screen position in the engine (pointer input, cameras, the UI).
#pragma once

namespace engine {

class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  static float Dpi() { return dpi_; }
  // Sizes below 1 are taken as 1.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : 160; }
  // Back to 540 x 960 at 160 dpi (tests).
  static void Reset();

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
  static inline float dpi_ = 160;
};

}  // namespace engine
