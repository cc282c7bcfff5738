// The native program's window and frame loop: an SDL2 window (SDL's offscreen driver when
// there is no display) with an OpenGL ES 3.0 context, the engine's renderer, touch and mouse
// input, and screenshots of a fixed number of frames.
#pragma once

#include <functional>
#include <string>

#include "engine/core/world.h"

namespace engine {

struct NativeAppOptions {
  int width = 540, height = 960;
  // > 0: run exactly this many frames of 1/60 s each, then return (reproducible output).
  int frames = -1;
  // Non-empty: fixed 1/60 s frames; after the last one (frames, or 1 when frames <= 0) its
  // picture is written here as a PNG.
  std::string screenshotPath;
  std::string title = "Merge Run";
  // Every frame advances exactly 1/60 s of game time, whatever the real time took, while the
  // loop still keeps to the frame rate (a recording: its replay steps the same frames).
  bool fixedStep = false;
  // Ask for a drawing surface with an alpha channel (pictures with transparent parts, such
  // as icons). Off for a window on a desktop, where a compositor could show through it.
  bool alphaChannel = false;
  // Called after the last of a fixed number of frames, before the buffer swap, with that
  // frame still readable (Screenshot::ReadPixels) and the drawable size in pixels; false
  // makes RunNativeApp return 1.
  std::function<bool(int width, int height)> onLastFrame;
  // Called once the window and its GL context exist, before the app first touches `world`
  // (adds the renderer, sets the screen size, steps it): a caller that is still preparing the
  // world on another thread finishes here. Not called when no window or context could be made.
  std::function<void()> onContextReady;
};

// Runs `world` in a window until it is closed, Escape is pressed or the frames are done.
// `world` is not touched before onContextReady returns.
// Adds the world's Renderer when it has none. Returns 0, or 1 when no window or GL context
// could be made or the screenshot could not be written (each logged).
int RunNativeApp(World& world, const NativeAppOptions& options);

}  // namespace engine
