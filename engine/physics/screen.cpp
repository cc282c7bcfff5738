/*
 * Writes the shared static screen state; Reset repeats the header's initial values by hand.
 */
#include "engine/physics/screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
}

void Screen::Reset() {
  width_ = 540;
  height_ = 960;
  dpi_ = 160;
}

}  // namespace engine
