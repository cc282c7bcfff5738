/*
 * Makes a hidden SDL window with a current GL ES 3.0 context and reads single pixels back from it.
 * A failed probe, SDL start, window or context leaves context_ null, so callers check Ok() before
 * they draw.
 */
#include "gl_test_context.h"

#include "engine/render/gl/gl_headers.h"
#include "gl_probe.h"

namespace rendertest {

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
  if (!ForceHeadlessGl() || SDL_Init(SDL_INIT_VIDEO) != 0) return;
  // SDL applies these attributes when it creates the window and context, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window_) context_ = SDL_GL_CreateContext(window_);
  if (context_) SDL_GL_MakeCurrent(window_, context_);
}

GlTestContext::~GlTestContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

glm::vec4 GlTestContext::Pixel(int x, int y) const {
  std::uint8_t px[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return glm::vec4(px[0], px[1], px[2], px[3]) / 255.0f;
}

}  // namespace rendertest
