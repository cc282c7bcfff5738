// Render submission cost: a scene of 2,000 mesh objects drawn by the GL renderer into an
// offscreen 540x960 target (SDL offscreen driver + Mesa llvmpipe here). The timed part is the
// renderer's OnRender (culling by layer, sorting, batching, instance upload and GL calls);
// the software rasteriser's own work is finished outside the timing (glFinish) and reported
// apart as gpu_ms. Target: submission <= 2 ms per frame. engine_ms is the renderer's own
// share of the submission (finding, sorting, batching, instance data); with software GL
// the rest is the driver running vertex shaders inside the draw calls on this thread.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/render/gl/gl_headers.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/embedded_font.h"
#include "engine/render/font_atlas.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/text_layout.h"

namespace {

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool Open(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("render_bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    return context != nullptr;
  }
  ~GlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// 2,000 objects on a grid: `meshKinds` shared meshes x `materialKinds` shared materials.
void BuildScene(engine::World& world, int objects, int meshKinds, int materialKinds, bool boxes) {
  engine::GameObject& eye = world.CreateObject("Camera");
  // Every object in view: the renderer culls what is outside, and this measures the full load.
  eye.GetTransform().SetPosition({0, 62, -12});
  eye.GetTransform().SetEulerAngles({62, 0, 0});
  eye.AddComponent<engine::Camera>().SetFieldOfView(60);
  world.CreateObject("Light").AddComponent<engine::Light>();

  std::vector<std::shared_ptr<engine::Mesh>> meshes;
  for (int i = 0; i < meshKinds; ++i) {
    if (boxes) {
      meshes.push_back(std::make_shared<engine::Mesh>(engine::Primitives::Box({0.8f + 0.02f * i, 1, 0.8f})));
      continue;
    }
    switch (i % 5) {
      case 0: meshes.push_back(std::make_shared<engine::Mesh>(engine::Primitives::RoundedBox({1, 1, 1}, 0.2f, 2))); break;
      case 1: meshes.push_back(std::make_shared<engine::Mesh>(engine::Primitives::Sphere(0.5f, 16, 10))); break;
      case 2: meshes.push_back(std::make_shared<engine::Mesh>(engine::Primitives::Capsule(0.3f, 1, 12, 6))); break;
      case 3: meshes.push_back(std::make_shared<engine::Mesh>(engine::Primitives::Cylinder(0.4f, 1, 16))); break;
      default: meshes.push_back(std::make_shared<engine::Mesh>(engine::Primitives::Cone(0.5f, 1, 16))); break;
    }
  }
  std::vector<std::shared_ptr<engine::Material>> materials;
  for (int i = 0; i < materialKinds; ++i) {
    const float t = float(i) / float(materialKinds);
    materials.push_back(std::make_shared<engine::Material>(glm::vec4(0.4f + 0.5f * t, 0.8f - 0.4f * t, 0.6f, 1)));
  }
  const int side = 40;
  for (int i = 0; i < objects; ++i) {
    engine::GameObject& o = world.CreateObject("Item");
    o.GetTransform().SetPosition({(i % side - side / 2) * 0.9f, 0, (i / side) * 1.4f});
    o.AddComponent<engine::MeshRenderer>(meshes[i % meshKinds], materials[(i / meshKinds) % materialKinds]);
  }
}

// The same 2,000 boxes merged (MeshCombiner) into one static mesh: what content gains by
// merging props that never move.
void BuildMergedScene(engine::World& world) {
  engine::GameObject& eye = world.CreateObject("Camera");
  eye.GetTransform().SetPosition({0, 62, -12});
  eye.GetTransform().SetEulerAngles({62, 0, 0});
  eye.AddComponent<engine::Camera>().SetFieldOfView(60);
  world.CreateObject("Light").AddComponent<engine::Light>();
  engine::MeshCombiner combiner;
  const engine::Mesh box = engine::Primitives::Box({0.8f, 1, 0.8f});
  for (int i = 0; i < 2000; ++i) combiner.Add(box, glm::vec3((i % 40 - 20) * 0.9f, 0, (i / 40) * 1.4f));
  world.CreateObject("Merged").AddComponent<engine::MeshRenderer>(
      std::make_shared<engine::Mesh>(combiner.Build()), std::make_shared<engine::Material>(glm::vec4(0.5f, 0.7f, 0.6f, 1)));
}

void RunRender(benchmark::State& state, int meshKinds, int materialKinds, bool boxes, bool merged = false) {
  GlWindow gl;
  if (!gl.Open(540, 960)) {
    state.SkipWithError("no GL ES 3.0 context (SDL offscreen + EGL)");
    return;
  }
  engine::Screen::SetSize(540, 960);
  engine::World world;
  if (merged) {
    BuildMergedScene(world);
  } else {
    BuildScene(world, 2000, meshKinds, materialKinds, boxes);
  }
  auto& renderer = world.AddSystem<engine::Renderer>(world);
  renderer.SetViewportSize(540, 960);
  renderer.OnRender();  // uploads meshes and compiles shaders outside the timing
  glFinish();
  double gpuMs = 0, prepareMs = 0;
  for (auto _ : state) {
    renderer.OnRender();
    state.SetIterationTime(renderer.Stats().submitMs / 1000.0);
    prepareMs += renderer.Stats().prepareMs;
    const auto start = std::chrono::steady_clock::now();
    glFinish();
    gpuMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    SDL_GL_SwapWindow(gl.window);
  }
  const engine::RenderStats& s = renderer.Stats();
  state.counters["objects"] = s.objects;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["culled"] = s.culled;
  state.counters["triangles"] = s.triangles;
  state.counters["gpu_ms"] = benchmark::Counter(gpuMs, benchmark::Counter::kAvgIterations);
  state.counters["engine_ms"] = benchmark::Counter(prepareMs, benchmark::Counter::kAvgIterations);
  renderer.ReleaseGpuResources();
}

// The intended use: a few meshes and materials shared by many objects. Game-like meshes
// (rounded boxes, spheres, capsules...: 100 to 400 vertices each).
void BM_Submit2000Objects_SharedMaterials(benchmark::State& state) { RunRender(state, 10, 8, false); }
// Worst case for batching: every object has its own material (one draw each).
void BM_Submit2000Objects_UniqueMaterials(benchmark::State& state) { RunRender(state, 10, 2000, false); }
// Plain 24-vertex boxes: the same object count with the driver's vertex work small.
void BM_Submit2000Boxes_SharedMaterials(benchmark::State& state) { RunRender(state, 10, 8, true); }

void BM_Submit2000BoxesMergedIntoOneMesh(benchmark::State& state) { RunRender(state, 1, 1, true, true); }

BENCHMARK(BM_Submit2000Objects_SharedMaterials)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Submit2000Objects_UniqueMaterials)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Submit2000Boxes_SharedMaterials)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Submit2000BoxesMergedIntoOneMesh)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

// The text's distance fields: a fresh atlas of the embedded font asked for every glyph it
// holds (what a first frame's text costs, glyph by glyph, where nothing was baked ahead).
void BM_FontAtlasEveryField(benchmark::State& state) {
  std::u32string all = U"\u00D7\u00B7\u2022\u2026\u20AC\u00A3\u00E9\u00B0";
  for (char32_t c = 33; c < 127; ++c) all += c;
  for (auto _ : state) {
    const engine::FontAtlas font(engine::EmbeddedFontData());
    for (char32_t c : all) benchmark::DoNotOptimize(font.Glyph(c));
  }
  state.counters["glyphs"] = double(all.size());
}
BENCHMARK(BM_FontAtlasEveryField)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// A paragraph wrapped to a card's width (the tutorial's and the cards' texts): breaking it
// into lines and placing its glyphs, with every glyph already baked.
void BM_WrapParagraph(benchmark::State& state) {
  const engine::FontAtlas& font = engine::FontAtlas::Default();
  const std::string text =
      "Drag an item onto an equal one to merge them into the next tier, then drop the finished shoes and "
      "clothes on the runner: each piece it wears makes it run faster, and every footstep pays your income.";
  engine::TextLayoutOptions options;
  options.size = 40;
  options.maxWidth = 900;
  benchmark::DoNotOptimize(engine::TextLayout::Layout(font, text, options, {0, 0}, {900, 600}));  // bakes
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::TextLayout::Layout(font, text, options, {0, 0}, {900, 600}));
  state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_WrapParagraph)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

BENCHMARK_MAIN();
