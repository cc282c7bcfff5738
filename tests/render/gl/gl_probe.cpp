#include "gl_probe.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace rendertest {
namespace {

std::set<std::string> LoadedLibraries() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// The GL driver that a context loads is unloaded again when SDL shuts EGL down, and the leak
// checker then reports the driver's own long-lived allocations as leaks of unknown modules.
// Keeping those libraries loaded for the life of the test process lets it see them as
// reachable, so a leak report means a leak of ours.
void PinLibrariesLoadedSince(const std::set<std::string>& before) {
  for (const std::string& name : LoadedLibraries())
    if (!before.count(name)) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

bool ForceHeadlessGl() {
  static const bool available = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "GL probe: SDL_Init failed: %s\n", SDL_GetError());
      return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    const std::set<std::string> before = LoadedLibraries();
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) std::fprintf(stderr, "GL probe: no context: %s\n", SDL_GetError());
    PinLibrariesLoadedSince(before);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return context != nullptr;
  }();
  return available;
}

}  // namespace rendertest
