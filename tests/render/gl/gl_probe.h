// Whether this machine can make a GL ES 3.0 context at all, with SDL forced to its offscreen
// driver so GL tests never open a window on a developer's desktop.
#pragma once

namespace rendertest {

// Sets SDL_VIDEODRIVER=offscreen and tries a context once per process.
bool ForceHeadlessGl();

inline constexpr const char* kNoGlMessage =
    "\n*** NO GL ES 3.0 CONTEXT COULD BE MADE (SDL offscreen + EGL): GL RENDER TESTS SKIPPED ***\n"
    "*** Install Mesa's EGL/GLES (libegl-mesa0, libgles2) to run them.                     ***";

}  // namespace rendertest
