#include "engine/render/gl/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl/gpu_resource_cache.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/sprite_batch.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/text_layout.h"
#include "engine/render/world_text.h"

#if defined(MERGERUN_HAS_ENGINE_PHYSICS)
#include "engine/physics/camera.h"
#define MERGERUN_RENDER_CAMERAS 1
#endif

#if defined(MERGERUN_HAS_ENGINE_UI)
#include "engine/render/gl/canvas_painter.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#endif

#if defined(MERGERUN_HAS_ENGINE_ANIM)
#include "engine/anim/particle_effect.h"
#define MERGERUN_RENDER_PARTICLES 1
#endif

namespace engine {
namespace {

// Lit and unlit meshes share one program; per-instance model matrix and tint.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;  // xy: tiling, zw: offset
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Normal matrix for rotation and per-axis scale: R * S^-1 = M * S^-2 (no skew).
  mat3 m = mat3(model);
  vec3 inverseScale2 = vec3(1.0 / dot(m[0], m[0]), 1.0 / dot(m[1], m[1]), 1.0 / dot(m[2], m[2]));
  vNormal = m * (aNormal * inverseScale2);
  vWorld = world.xyz;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor * iTint;
  gl_Position = uViewProjection * world;
}
)";

// Soft shading for chunky low-poly shapes: wrapped diffuse from one directional light, a
// flat ambient that is a little brighter from the sky than from the ground, and a faint rim
// so silhouettes separate from the light background.
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uLit;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour * intensity
uniform vec3 uAmbient;
uniform float uWrap;
uniform vec3 uCameraPosition;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
  vec4 base = uColor * vColor * texture(uTexture, vUv);
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = clamp((dot(n, -uLightDirection) + uWrap) / (1.0 + uWrap), 0.0, 1.0);
    diffuse = diffuse * diffuse * (3.0 - 2.0 * diffuse) * 0.35 + diffuse * 0.65;
    vec3 ambient = uAmbient * mix(0.82, 1.08, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * 0.10;
    base.rgb = base.rgb * (ambient + uLightColor * diffuse) + rim * uLightColor;
  }
  outColor = base;
}
)";

constexpr std::size_t kInstanceFloats = 20;  // mat4 + tint

// The six planes of a view-projection's frustum (a point p is inside when dot(plane.xyz, p) +
// plane.w >= 0 for all of them), for GL clip space with -w <= z <= w.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
      r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  return planes;
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

Renderer::Renderer(World& world) : world_(world) {}

Renderer::~Renderer() { ReleaseGpuResources(); }

void Renderer::SetViewportSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void Renderer::ReleaseGpuResources() {
  sprites_.reset();
  meshShader_.reset();
  if (cache_) cache_->Release();
  cache_.reset();
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  instanceBuffer_ = 0;
  instanceCapacity_ = 0;
}

bool Renderer::EnsureGpu() {
  if (gpuFailed_) return false;
  if (meshShader_) return true;
  try {
    cache_ = std::make_unique<GpuResourceCache>();
    meshShader_ = std::make_unique<ShaderProgram>(kMeshVertex, kMeshFragment, "mesh");
    sprites_ = std::make_unique<SpriteBatch>();
    glGenBuffers(1, &instanceBuffer_);
    particleTexture_ = ProceduralTextures::RadialFalloff(64, 0.35f);
    return true;
  } catch (const std::exception& e) {
    // Without its shaders the renderer cannot draw at all: say so once, then stay quiet.
    Log::Error(std::string("Renderer disabled: ") + e.what());
    gpuFailed_ = true;
    ReleaseGpuResources();
    return false;
  }
}

CameraView Renderer::DefaultView() const {
  CameraView v;
  v.position = glm::vec3(0, 6, -7.5f);
  const glm::vec3 target(0, 0, 0);
  const glm::mat4 view = glm::lookAtLH(v.position, target, glm::vec3(0, 1, 0));
  const float aspect = float(width_) / float(height_);
  const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(50.0f), aspect, 0.1f, 100.0f);
  v.viewProjection = projection * view;
  const glm::mat4 inv = glm::inverse(view);
  v.right = glm::vec3(inv[0]);
  v.up = glm::vec3(inv[1]);
  v.forward = glm::vec3(inv[2]);
  v.clearColor = defaultClearColor;
  v.pixelRect = glm::vec4(0, 0, width_, height_);
  return v;
}

std::vector<CameraView> Renderer::CollectCameras() const {
  std::vector<CameraView> views;
#ifdef MERGERUN_RENDER_CAMERAS
  for (const Camera* camera : world_.FindComponents<Camera>()) {
    if (!camera->IsActiveAndEnabled()) continue;
    const Transform& t = camera->GetTransform();
    CameraView v;
    v.viewProjection = camera->ViewProjection();
    v.position = t.Position();
    v.right = t.Right();
    v.up = t.Up();
    v.forward = t.Forward();
    v.clearColor = camera->BackgroundColor();
    v.cullingMask = camera->CullingMask().bits;
    v.depth = camera->Depth();
    v.pixelRect = camera->PixelRect();
    views.push_back(v);
  }
#endif
  if (views.empty()) views.push_back(DefaultView());
  std::stable_sort(views.begin(), views.end(), [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
  return views;
}

void Renderer::OnRender() {
  const auto start = std::chrono::steady_clock::now();
  stats_ = RenderStats{};
  if (!EnsureGpu()) return;
  ++frame_;
  cache_->BeginFrame(frame_);

  // The frame's light: the scene's first Light, else a soft light from the upper left.
  lightDirection_ = glm::normalize(glm::vec3(0.55f, -0.75f, 0.45f));
  lightColor_ = glm::vec3(1.0f, 0.97f, 0.92f) * 0.62f;
  ambient_ = glm::vec3(0.50f, 0.52f, 0.58f);
  lightWrap_ = 0.5f;
  if (const Light* light = world_.FindComponent<Light>(); light && light->IsActiveAndEnabled()) {
    lightDirection_ = glm::normalize(light->GetTransform().Forward());
    lightColor_ = light->color * light->intensity;
    ambient_ = light->ambient;
    lightWrap_ = std::clamp(light->wrap, 0.0f, 1.0f);
  }

  std::vector<CameraView> views = CollectCameras();
  for (std::size_t i = 0; i < views.size(); ++i) {
    CameraView& view = views[i];
    // Later cameras draw over earlier ones: only the first clears the colour.
    view.clearColorBuffer = i == 0;
    const glm::ivec4 rect = glm::ivec4(glm::round(view.pixelRect));
    if (rect.z > 0 && rect.w > 0) {
      glViewport(rect.x, rect.y, rect.z, rect.w);
      glEnable(GL_SCISSOR_TEST);
      glScissor(rect.x, rect.y, rect.z, rect.w);
    } else {
      glViewport(0, 0, width_, height_);
      glDisable(GL_SCISSOR_TEST);
    }
    DrawCamera(view);
    ++stats_.cameras;
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width_, height_);
  DrawCanvases(views.front());

  glBindVertexArray(0);
  if (frame_ % 120 == 0) {
    cache_->Purge(240);
    if (spheres_.size() > 4 * (cache_->MeshCount() + 16)) spheres_.clear();
  }
  stats_.submitMs = Ms(std::chrono::steady_clock::now() - start);
}

void Renderer::DrawCamera(const CameraView& view) {
  GLbitfield clear = 0;
  if (view.clearColorBuffer) {
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (view.clearDepth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);

  const auto prepareStart = std::chrono::steady_clock::now();
  opaque_.clear();
  transparent_.clear();
  const std::array<glm::vec4, 6> planes = FrustumPlanes(view.viewProjection);
  for (MeshRenderer* r : world_.FindComponents<MeshRenderer>()) {
    if (!r->ShouldDraw() || r->mesh->Empty()) continue;
    const GameObject& object = r->Owner();
    if (!(view.cullingMask & (1u << object.Layer()))) continue;
    const glm::mat4& model = object.GetTransform().LocalToWorld();
    // Skip what lies wholly outside the view: with software GL every submitted vertex costs.
    const MeshSphere& sphere = BoundingSphere(*r->mesh);
    const glm::vec3 center(model * glm::vec4(sphere.center, 1));
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    bool outside = false;
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), center) + p.w < -sphere.radius * scale) {
        outside = true;
        break;
      }
    if (outside) {
      ++stats_.culled;
      continue;
    }
    DrawItem item{r->material.get(), r->mesh.get(), model, r->tint, 0};
    if (r->material->transparent || r->tint.a < 1 || r->material->color.a < 1) {
      item.distance = glm::dot(glm::vec3(model[3]) - view.position, view.forward);
      transparent_.push_back(item);
    } else {
      opaque_.push_back(item);
    }
  }
  stats_.prepareMs += Ms(std::chrono::steady_clock::now() - prepareStart);
  DrawMeshes(view, opaque_, false);
  DrawMeshes(view, transparent_, true);
  DrawWorldSprites(view);
}

const Renderer::MeshSphere& Renderer::BoundingSphere(const Mesh& mesh) {
  MeshSphere& s = spheres_[mesh.Id()];
  if (s.version != mesh.Version()) {
    const MeshBounds b = mesh.Bounds();
    s.center = b.Center();
    s.radius = 0;
    for (const glm::vec3& p : mesh.positions) s.radius = std::max(s.radius, glm::length(p - s.center));
    s.version = mesh.Version();
  }
  return s;
}

void Renderer::BindMaterial(const CameraView& view, const Material& material) {
  ShaderProgram& s = *meshShader_;
  glUniform4fv(s.Uniform("uColor"), 1, glm::value_ptr(material.color));
  glUniform1f(s.Uniform("uLit"), material.lit ? 1.0f : 0.0f);
  const glm::vec2 offset = material.GetTextureOffset(Material::kMainTexture);
  glUniform4f(s.Uniform("uUvTransform"), material.textureScale.x, material.textureScale.y, offset.x, offset.y);
  glActiveTexture(GL_TEXTURE0);
  if (material.texture) {
    cache_->Texture(*material.texture);
  } else {
    glBindTexture(GL_TEXTURE_2D, cache_->White());
  }
  if (material.cullBackFaces) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

void Renderer::DrawMeshes(const CameraView& view, std::vector<DrawItem>& items, bool transparent) {
  if (items.empty()) return;
  const auto prepareStart = std::chrono::steady_clock::now();
  if (transparent) {
    // Back to front; the render queue breaks ties so content can layer decals.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.distance != b.distance) return a.distance > b.distance;
      return a.material->renderQueue < b.material->renderQueue;
    });
  } else {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material != b.material) return a.material < b.material;
      return a.mesh->Id() < b.mesh->Id();
    });
  }

  // One instance buffer for the whole pass: model matrix and tint per item, in draw order.
  instanceData_.resize(items.size() * kInstanceFloats);
  for (std::size_t i = 0; i < items.size(); ++i) {
    float* out = &instanceData_[i * kInstanceFloats];
    std::copy_n(glm::value_ptr(items[i].model), 16, out);
    std::copy_n(glm::value_ptr(items[i].tint), 4, out + 16);
  }
  stats_.prepareMs += Ms(std::chrono::steady_clock::now() - prepareStart);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = instanceData_.size() * sizeof(float);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes * 2, std::size_t(64 * 1024));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instanceData_.data());

  ShaderProgram& s = *meshShader_;
  s.Use();
  glUniformMatrix4fv(s.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(s.Uniform("uLightDirection"), 1, glm::value_ptr(lightDirection_));
  glUniform3fv(s.Uniform("uLightColor"), 1, glm::value_ptr(lightColor_));
  glUniform3fv(s.Uniform("uAmbient"), 1, glm::value_ptr(ambient_));
  glUniform1f(s.Uniform("uWrap"), lightWrap_);
  glUniform3fv(s.Uniform("uCameraPosition"), 1, glm::value_ptr(view.position));
  glUniform1i(s.Uniform("uTexture"), 0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Meshes wind outward in a left-handed world seen through a left-handed camera, so their
  // front faces turn clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  const Material* bound = nullptr;
  std::size_t i = 0;
  while (i < items.size()) {
    // A run of items with the same material and mesh draws as one instanced call.
    std::size_t end = i + 1;
    while (end < items.size() && items[end].material == items[i].material && items[end].mesh == items[i].mesh) ++end;
    const DrawItem& first = items[i];
    World::Guard(nullptr, "render mesh", [&] {
      if (first.material != bound) {
        BindMaterial(view, *first.material);
        bound = first.material;
      }
      const GpuMesh& gpu = cache_->Mesh(*first.mesh);
      glBindVertexArray(gpu.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
      const auto stride = GLsizei(kInstanceFloats * sizeof(float));
      const std::size_t base = i * kInstanceFloats * sizeof(float);
      for (GLuint k = 0; k < 5; ++k)
        glVertexAttribPointer(GpuResourceCache::kInstanceModel + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
      const auto count = GLsizei(end - i);
      glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, count);
      ++stats_.drawCalls;
      ++stats_.meshDraws;
      stats_.objects += count;
      stats_.triangles += count * gpu.indexCount / 3;
    });
    i = end;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void Renderer::DrawWorldSprites(const CameraView& view) {
  SpriteBatch& batch = *sprites_;
  struct Sprite {
    float distance;
    const WorldText* text;
    const void* effect;
  };
  std::vector<Sprite> order;
  for (WorldText* t : world_.FindComponents<WorldText>()) {
    if (!t->ShouldDraw() || !(view.cullingMask & (1u << t->Owner().Layer()))) continue;
    order.push_back({glm::dot(t->GetTransform().Position() - view.position, view.forward), t, nullptr});
  }
#ifdef MERGERUN_RENDER_PARTICLES
  for (ParticleEffect* e : world_.FindComponents<ParticleEffect>()) {
    if (e->ParticleCount() == 0 || !e->IsActiveAndEnabled() || !(view.cullingMask & (1u << e->Owner().Layer())))
      continue;
    order.push_back({glm::dot(e->GetTransform().Position() - view.position, view.forward), nullptr, e});
  }
#endif
  if (order.empty()) return;
  std::stable_sort(order.begin(), order.end(), [](const Sprite& a, const Sprite& b) { return a.distance > b.distance; });

  const FontAtlas& font = FontAtlas::Default();
  const GLuint fontTexture = cache_->Texture(*font.AtlasTexture());
  const GLuint particleTexture = cache_->Texture(*particleTexture_);
  batch.Begin(view.viewProjection, true);
  for (const Sprite& s : order) {
    if (s.text) {
      const WorldText& t = *s.text;
      const Transform& tr = t.GetTransform();
      const glm::vec3 scale = tr.LossyScale();
      const glm::vec3 origin = tr.Position();
      const glm::vec3 right = (t.billboard ? view.right : tr.Right()) * scale.x;
      const glm::vec3 up = (t.billboard ? view.up : tr.Up()) * scale.y;
      TextLayoutOptions options;
      options.size = t.size;
      options.alignment = t.alignment;
      options.verticalAlignment = TextVerticalAlignment::Middle;
      const TextLayoutResult layout = TextLayout::Layout(font, t.text, options, glm::vec2(0), glm::vec2(0));
      const float outline = std::clamp(t.outlineWidth, 0.0f, font.MaxOutline());
      const float edge = outline > 0 ? 0.5f - outline * font.DistanceValuePerUnit() : 0.5f;
      batch.SetTexture(fontTexture);
      for (const TextQuad& q : layout.quads) {
        const glm::vec3 corners[4] = {origin + right * q.min.x + up * q.min.y, origin + right * q.max.x + up * q.min.y,
                                      origin + right * q.max.x + up * q.max.y, origin + right * q.min.x + up * q.max.y};
        batch.Quad(corners, q.uvMin, q.uvMax, t.color, t.outlineColor, 1, edge);
      }
    }
#ifdef MERGERUN_RENDER_PARTICLES
    if (s.effect) {
      const auto& e = *static_cast<const ParticleEffect*>(s.effect);
      batch.SetTexture(particleTexture);
      for (const Particle& p : e.Particles()) {
        const float half = p.size * 0.5f;
        const float angle = glm::radians(p.rotation);
        const float c = std::cos(angle), sn = std::sin(angle);
        const glm::vec3 r = (view.right * c + view.up * sn) * half;
        const glm::vec3 u = (view.up * c - view.right * sn) * half;
        const glm::vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        batch.Quad(corners, glm::vec2(0), glm::vec2(1), p.color);
      }
    }
#else
    (void)particleTexture;
#endif
  }
  stats_.spriteQuads += int(batch.QuadCount());
  stats_.drawCalls += batch.Flush();
}

#if defined(MERGERUN_HAS_ENGINE_UI)
namespace {

void Align(TextLabel::Alignment a, CanvasTextStyle& style) {
  const int index = static_cast<int>(a);
  static constexpr TextVerticalAlignment kRows[3] = {TextVerticalAlignment::Top, TextVerticalAlignment::Middle,
                                                     TextVerticalAlignment::Bottom};
  static constexpr TextAlignment kColumns[3] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right};
  style.verticalAlignment = kRows[std::clamp(index / 3, 0, 2)];
  style.alignment = kColumns[std::clamp(index % 3, 0, 2)];
}

}  // namespace
#endif

void Renderer::DrawCanvases(const CameraView& mainView) {
#if defined(MERGERUN_HAS_ENGINE_UI)
  const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
  if (canvases.empty()) return;
  CanvasPainter painter(*sprites_, *cache_);
  std::vector<Graphic*> graphics;
  for (Canvas* canvas : canvases) {
    World::Guard(canvas, "render canvas", [&] {
      canvas->UpdateLayout();
      if (canvas->IsOverlay()) {
        painter.Begin(CanvasPainter::ScreenMatrix(width_, height_), false);
      } else {
        const Camera* camera = canvas->EventCamera();
        painter.Begin(camera ? camera->ViewProjection() : mainView.viewProjection, true);
      }
      graphics.clear();
      canvas->CollectGraphics(graphics);
      for (Graphic* g : graphics) {
        const RectTransform& rect = g->Rect();
        glm::vec3 corners[4];
        rect.GetWorldCorners(corners);
        const CanvasFrame frame = CanvasFrame::FromCorners(corners, rect.Size());
        const glm::vec4 color = g->EffectiveColor();
        if (const auto* image = dynamic_cast<const Image*>(g)) {
          std::shared_ptr<Texture> texture;
          if (!image->sprite.empty()) {
            texture = SpriteLibrary::Find(image->sprite);
            // A missing sprite is a fault of the scene: say so once, draw the plain colour.
            if (!texture && missingSprites_.insert(image->sprite).second)
              Log::Warning("Renderer: no sprite named \"" + image->sprite + "\" (drawn as a plain rectangle)");
          }
          CanvasImageStyle style;
          style.mode = image->type == Image::Type::Sliced   ? CanvasImageMode::Sliced
                       : image->type == Image::Type::Filled ? CanvasImageMode::Filled
                                                            : CanvasImageMode::Simple;
          style.border = image->border;
          style.fillAmount = image->fillAmount;
          style.preserveAspect = image->preserveAspect;
          painter.Image(frame, texture.get(), color, style);
        } else if (const auto* label = dynamic_cast<const TextLabel*>(g)) {
          CanvasTextStyle style;
          style.size = label->fontSize;
          style.color = color;
          style.wrap = label->wordWrap;
          style.lineSpacing = label->lineSpacing;
          Align(label->alignment, style);
          if (label->outlineWidth > 0 && label->fontSize > 0) {
            style.outlineWidth = label->outlineWidth / label->fontSize;
            style.outlineColor = label->outlineColor;
            style.outlineColor.a *= color.a;
          }
          painter.Text(frame, label->text, style);
        }
      }
    });
  }
  stats_.spriteQuads += int(sprites_->QuadCount());
  stats_.drawCalls += sprites_->Flush();
#else
  (void)mainView;
#endif
}

}  // namespace engine
