// The floor the game's window figures are held against: the least a program can do with the
// same SDL2 window and OpenGL ES 3.0 context, run the same way as the game.
//   floor_window [--frames N] [--seconds S] [--size WxH] [--quad] [--readback]
// Each frame clears; with --quad it also draws one lit full-screen quad (a normalised
// normal, wrapped diffuse, ambient and a rim term per pixel, as a lit surface costs).
// --frames N runs N frames as fast as it can; --seconds S runs in real time at 60 frames per
// second for S seconds; either way one frame in flight at most (a fence after each swap, as
// the game does). --readback reads the last frame's pixels back, as a screenshot does.
#include <SDL.h>
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vNormal = normalize(vec3(aPosition * 0.3, -1.0));
  vWorld = vec3(aPosition, 0.0);
  gl_Position = vec4(aPosition, 0.5, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 light = normalize(vec3(0.55, -0.75, 0.45));
  float diffuse = clamp((dot(n, -light) + 0.5) / 1.5, 0.0, 1.0);
  vec3 ambient = vec3(0.5, 0.52, 0.58) * mix(0.82, 1.08, n.y * 0.5 + 0.5);
  float rimBase = 1.0 - clamp(dot(n, normalize(vec3(0.0, 0.0, -5.0) - vWorld)), 0.0, 1.0);
  float rim = rimBase * rimBase * rimBase * 0.1;
  outColor = vec4(vec3(0.8, 0.7, 0.6) * (ambient + vec3(0.62) * diffuse) + rim, 1.0);
}
)";

GLuint Compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "floor_window: shader: %s\n", log);
    std::exit(1);
  }
  return shader;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 0, width = 540, height = 960;
  double seconds = 0;
  bool quad = false, readback = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
    else if (a == "--quad") quad = true;
    else if (a == "--readback") readback = true;
    else {
      std::fprintf(stderr, "usage: floor_window [--frames N] [--seconds S] [--size WxH] [--quad] [--readback]\n");
      return 2;
    }
  }
  if (frames <= 0 && seconds <= 0) frames = 1;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);
  GLuint program = 0, vao = 0, buffer = 0;
  if (quad) {
    program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  const auto start = std::chrono::steady_clock::now();
  GLsync inFlight = nullptr;
  std::vector<unsigned char> pixels;
  for (int frame = 0;; ++frame) {
    const auto frameStart = std::chrono::steady_clock::now();
    if (frames > 0 && frame >= frames) break;
    if (frames <= 0 && std::chrono::duration<double>(frameStart - start).count() >= seconds) break;
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) quit = true;
    if (quit) break;
    glViewport(0, 0, width, height);
    glClearColor(0.96f, 0.93f, 0.86f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (quad) {
      glUseProgram(program);
      glBindVertexArray(vao);
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    const bool last = frames > 0 && frame + 1 == frames;
    if (last && readback) {
      pixels.resize(std::size_t(width) * height * 4);
      glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    SDL_GL_SwapWindow(window);
    if (inFlight) {
      glClientWaitSync(inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(5) * 1000 * 1000 * 1000);
      glDeleteSync(inFlight);
    }
    inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (frames <= 0) {
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
      if (spent < 1.0 / 60) SDL_Delay(Uint32((1.0 / 60 - spent) * 1000));
    }
  }
  if (inFlight) glDeleteSync(inFlight);
  if (readback) std::printf("floor_window: read back %zu bytes\n", pixels.size());
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
