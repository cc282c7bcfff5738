// The renderer: a WorldSystem that draws the world in frame step 6 with GLES 3.0 / WebGL2.
// Its scene side (FrameCollector) collects the frame into a FrameList; the GL side draws
// only that list: per view (by camera depth; the first one clears the colour, later ones
// draw over it; no camera: DefaultView()) the opaque meshes (one instanced draw per run of
// one material and mesh), the transparent meshes back to front, world labels and particles
// as quads; then the canvases on top.
//
// Contracts: a GL context is current whenever OnRender runs (the platform's app makes it);
// GL objects are made when a frame first needs them (a frame that only clears compiles no
// program) and freed by ReleaseGpuResources(), which the app
// calls before it destroys the context. A frame that fails (a shader the driver refuses,
// a malformed mesh) logs one error and draws what it can; the game goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world_system.h"
#include "engine/render/frame/frame_collector.h"
#include "engine/render/frame_list.h"
#include "engine/render/gl/gpu_resource_cache.h"
#include "engine/render/gl/gl_headers.h"

namespace engine {

class World;
class Material;
class Mesh;
class ShaderProgram;
class SpriteBatch;
class Texture;

struct RenderStats {
  int drawCalls = 0;       // every glDraw* of the frame
  int meshDraws = 0;       // instanced mesh draws (opaque + transparent)
  int objects = 0;         // mesh renderers drawn
  int culled = 0;          // mesh renderers outside every camera's view (not submitted)
  int triangles = 0;
  int spriteQuads = 0;     // UI images, glyphs, particles, world labels
  int cameras = 0;
  double submitMs = 0;     // CPU time of the whole OnRender (engine work + GL calls)
  // The engine's own share of it: finding renderers, sorting, batching and filling the
  // instance data, before any GL call. With a software driver the GL calls also run the
  // vertex shaders on this thread, so submitMs - prepareMs is mostly the driver.
  double prepareMs = 0;
};

class Renderer : public WorldSystem {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // After the other systems' render hooks (particles are simulated in step 5 already).
  int Order() const override { return 1000; }
  void OnRender() override;
  // GPU copies of every mesh and texture the scene holds (FrameCollector::GiveResources).
  void OnWarmUp(WarmUp& warmUp) override;

  // Drawable size in pixels; the app sets it at start and on every resize.
  void SetViewportSize(int width, int height);
  int ViewportWidth() const { return width_; }
  int ViewportHeight() const { return height_; }

  const RenderStats& Stats() const { return stats_; }
  // The GPU copies of meshes and textures held now, and their churn so far (zero before the
  // first frame and after ReleaseGpuResources()).
  GpuCacheStats CacheStats() const;
  // Draw-only meshes keep their normals, uvs and colours in their GPU copy alone
  // (GpuResourceCache::SetFreeDrawOnlyAttributes); for a context that cannot be lost without
  // warning. ReleaseGpuResources hands them back, so it needs the context current.
  void SetFreeDrawOnlyAttributes(bool free);
  void ReleaseGpuResources();
  // Hands every program a frame may use to the driver now, without waiting for it: a driver
  // that compiles in the background (a browser's GPU process) has them ready by the first
  // frame that draws, when what comes first takes long (the scene's build). The commands are
  // flushed to the driver before it returns. Needs the context current. A program that fails
  // is reported by that frame, as without this.
  void StartPrograms();

  // Used when the scene has no camera: looking down about 40 degrees at the origin.
  CameraView DefaultView() const { return collector_.DefaultView(width_, height_); }
  // What the last frame drew (or would have drawn, when the GL side is disabled).
  const FrameList& LastFrame() const { return list_; }
  // The background when the scene has no camera (a light warm cream).
  glm::vec4 defaultClearColor{0.96f, 0.93f, 0.86f, 1};

 private:
  bool EnsureGpu();
  // The programs, made on first use; null once the renderer is disabled.
  ShaderProgram* MeshShader(bool textured);
  SpriteBatch* Sprites();
  // Makes every program `frame` draws with that is not made yet; true when it made one.
  bool MakeProgramsFor(const FrameList& frame);
  // Runs `make` (which makes GL objects); a failure disables the renderer with one error.
  template <class Make>
  void MakeOrDisable(Make&& make);
  void DrawView(const FrameLight& light, const ViewDraws& view);
  void DrawMeshes(const FrameLight& light, const CameraView& view, const std::vector<MeshDraw>& items, bool transparent);
  // Makes `program` current, giving it the view's uniforms the first time in a pass.
  void UseMeshProgram(ShaderProgram& program, const FrameLight& light, const CameraView& view);
  void BindMaterial(const Material& material, const FrameLight& light, const CameraView& view);
  void DrawWorldSprites(const CameraView& view, const std::vector<WorldQuad>& sprites);
  void DrawCanvases(const std::vector<CanvasDraws>& canvases);

  int width_ = 540, height_ = 960;
  bool gpuFailed_ = false;
  bool freeDrawOnlyAttributes_ = false;
  std::unique_ptr<GpuResourceCache> cache_;
  std::unique_ptr<ShaderProgram> meshShader_;         // textured materials
  std::unique_ptr<ShaderProgram> meshColoredShader_;  // untextured: finished per vertex
  bool viewUniformsSet_[2] = {false, false};           // this pass: textured, vertex-coloured
  std::unique_ptr<SpriteBatch> sprites_;
  std::shared_ptr<Texture> particleTexture_;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  FrameCollector collector_;
  FrameList list_;
  std::vector<float> instanceData_;
  std::int64_t frame_ = 0;
  RenderStats stats_;
};

}  // namespace engine
