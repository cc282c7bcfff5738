#include "gl_probe.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <utility>

#include "engine/render/gl/gl_headers.h"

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
    const std::set<std::string> before = LoadedLibraries();
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) std::fprintf(stderr, "GL probe: no context: %s\n", SDL_GetError());
    if (context) {
      // Draw once so whatever the driver loads lazily (its compiler, its rasteriser) is
      // loaded now and pinned with the rest.
      SDL_GL_MakeCurrent(window, context);
      const char* vs = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
      const char* fs = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
      GLuint program = glCreateProgram();
      for (auto [stage, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
      }
      glLinkProgram(program);
      glUseProgram(program);
      glClear(GL_COLOR_BUFFER_BIT);
      glDrawArrays(GL_POINTS, 0, 1);
      glFinish();
      glDeleteProgram(program);
    }
    PinLibrariesLoadedSince(before);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return context != nullptr;
  }();
  return available;
}

}  // namespace rendertest
