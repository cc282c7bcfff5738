// The renderer: a WorldSystem that draws the world in frame step 6 with GLES 3.0 / WebGL2.
// Per enabled Camera (engine/physics/camera.h, by depth; the first one clears the colour,
// later ones draw over it; none: DefaultView()): opaque meshes batched by material and mesh (one instanced draw per
// group), then transparent meshes back to front, then world labels and particles as
// camera-facing quads; then the screen-space canvases on top.
//
// Contracts: a GL context is current whenever OnRender runs (the platform's app makes it);
// GL objects are made on the first OnRender and freed by ReleaseGpuResources(), which the app
// calls before it destroys the context. A frame that fails (a shader the driver refuses,
// a malformed mesh) logs one error and draws what it can; the game goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world_system.h"
#include "engine/render/gl/gl_headers.h"

namespace engine {

class World;
class Material;
class Mesh;
class GpuResourceCache;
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

// What one camera contributes to a frame, in the renderer's terms.
struct CameraView {
  glm::mat4 viewProjection{1};
  glm::vec3 position{0};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  glm::vec4 clearColor{0.96f, 0.93f, 0.86f, 1};
  bool clearColorBuffer = true;
  bool clearDepth = true;
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn
  float depth = 0;                           // lower draws first
  glm::vec4 pixelRect{0};                    // x, y, width, height; empty = whole target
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

  // Drawable size in pixels; the app sets it at start and on every resize.
  void SetViewportSize(int width, int height);
  int ViewportWidth() const { return width_; }
  int ViewportHeight() const { return height_; }

  const RenderStats& Stats() const { return stats_; }
  void ReleaseGpuResources();

  // Used when the scene has no camera: looking down about 40 degrees at the origin.
  CameraView DefaultView() const;
  // The background when the scene has no camera (a light warm cream).
  glm::vec4 defaultClearColor{0.96f, 0.93f, 0.86f, 1};

 private:
  struct DrawItem {
    const Material* material;
    const Mesh* mesh;
    glm::mat4 model;
    glm::vec4 tint;
    float distance;  // along the camera's forward axis, for transparent ordering
  };

  struct MeshSphere {
    std::uint64_t version = 0;
    glm::vec3 center{0};
    float radius = 0;
  };
  bool EnsureGpu();
  const MeshSphere& BoundingSphere(const Mesh& mesh);
  std::vector<CameraView> CollectCameras() const;
  void DrawCamera(const CameraView& view);
  void DrawMeshes(const CameraView& view, std::vector<DrawItem>& items, bool transparent);
  void BindMaterial(const CameraView& view, const Material& material);
  void DrawWorldSprites(const CameraView& view);
  // Overlay canvases in screen pixels; world-space ones through `mainView`.
  void DrawCanvases(const CameraView& mainView);

  World& world_;
  int width_ = 540, height_ = 960;
  bool gpuFailed_ = false;
  std::unique_ptr<GpuResourceCache> cache_;
  std::unique_ptr<ShaderProgram> meshShader_;
  std::unique_ptr<SpriteBatch> sprites_;
  std::shared_ptr<Texture> particleTexture_;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  std::vector<DrawItem> opaque_, transparent_;
  std::unordered_map<std::uint64_t, MeshSphere> spheres_;
  std::set<std::string> missingSprites_;
  std::vector<float> instanceData_;
  std::int64_t frame_ = 0;
  RenderStats stats_;
  // Light of this frame.
  glm::vec3 lightDirection_{0}, lightColor_{0}, ambient_{0};
  float lightWrap_ = 0.5f;
};

}  // namespace engine
