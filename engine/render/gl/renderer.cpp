#include "engine/render/gl/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl/canvas_painter.h"
#include "engine/render/gl/gpu_resource_cache.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/sprite_batch.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/texture.h"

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
// Highlights roll off below white: a light surface in full light keeps its tint instead of
// clipping to pure white (cream stays cream); values under the knee are untouched. The top
// is 0.85 + 0.15 * 0.97, so no channel reaches 255.
vec3 Shoulder(vec3 c) {
  const float knee = 0.85;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + (1.0 - knee) * 0.97 * (1.0 - exp(-over / (1.0 - knee)));
}
void main() {
  vec4 base = uColor * vColor * texture(uTexture, vUv);
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = clamp((dot(n, -uLightDirection) + uWrap) / (1.0 + uWrap), 0.0, 1.0);
    diffuse = diffuse * diffuse * (3.0 - 2.0 * diffuse) * 0.35 + diffuse * 0.65;
    vec3 ambient = uAmbient * mix(0.82, 1.08, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    // A cube by multiplication: pow costs a log and an exp per pixel on a software driver.
    float rimBase = 1.0 - clamp(dot(n, toEye), 0.0, 1.0);
    float rim = rimBase * rimBase * rimBase * 0.10;
    base.rgb = base.rgb * (ambient + uLightColor * diffuse) + rim * uLightColor;
  }
  outColor = vec4(Shoulder(base.rgb), base.a);
}
)";

constexpr std::size_t kInstanceFloats = 20;  // mat4 + tint

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

Renderer::Renderer(World& world) : collector_(world) {}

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
  if (cache_) return true;
  cache_ = std::make_unique<GpuResourceCache>();
  glGenBuffers(1, &instanceBuffer_);
  return true;
}

// Each program is compiled when a frame first needs it, so a frame that only clears (or
// shows only the canvas) waits for no compile it does not use.
ShaderProgram* Renderer::MeshShader() {
  if (!meshShader_ && !gpuFailed_)
    MakeOrDisable([&] { meshShader_ = std::make_unique<ShaderProgram>(kMeshVertex, kMeshFragment, "mesh"); });
  return meshShader_.get();
}

SpriteBatch* Renderer::Sprites() {
  if (!sprites_ && !gpuFailed_) MakeOrDisable([&] { sprites_ = std::make_unique<SpriteBatch>(); });
  return sprites_.get();
}

template <class Make>
void Renderer::MakeOrDisable(Make&& make) {
  try {
    make();
  } catch (const std::exception& e) {
    // Without its shaders the renderer cannot draw at all: say so once, then stay quiet.
    Log::Error(std::string("Renderer disabled: ") + e.what());
    gpuFailed_ = true;
    ReleaseGpuResources();
  }
}

void Renderer::OnRender() {
  const auto start = std::chrono::steady_clock::now();
  stats_ = RenderStats{};
  if (!EnsureGpu()) return;
  ++frame_;
  cache_->BeginFrame(frame_);

  collector_.defaultClearColor = defaultClearColor;
  collector_.Collect(width_, height_, list_);
  stats_.prepareMs = Ms(std::chrono::steady_clock::now() - start);

  for (const ViewDraws& view : list_.views) {
    if (gpuFailed_) return;
    const glm::ivec4 rect = glm::ivec4(glm::round(view.camera.pixelRect));
    if (rect.z > 0 && rect.w > 0) {
      glViewport(rect.x, rect.y, rect.z, rect.w);
      glEnable(GL_SCISSOR_TEST);
      glScissor(rect.x, rect.y, rect.z, rect.w);
    } else {
      glViewport(0, 0, width_, height_);
      glDisable(GL_SCISSOR_TEST);
    }
    DrawView(list_.light, view);
    stats_.culled += view.culled;
    ++stats_.cameras;
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width_, height_);
  DrawCanvases(list_.canvases);
  if (gpuFailed_) return;

  glBindVertexArray(0);
  if (frame_ % 120 == 0) cache_->Purge(240);
  stats_.submitMs = Ms(std::chrono::steady_clock::now() - start);
}

void Renderer::DrawView(const FrameLight& light, const ViewDraws& draws) {
  const CameraView& view = draws.camera;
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
  DrawMeshes(light, view, draws.opaque, false);
  DrawMeshes(light, view, draws.transparent, true);
  DrawWorldSprites(view, draws.sprites);
}

void Renderer::BindMaterial(const Material& material) {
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

void Renderer::DrawMeshes(const FrameLight& light, const CameraView& view, const std::vector<MeshDraw>& items,
                          bool transparent) {
  if (items.empty()) return;
  ShaderProgram* shader = MeshShader();
  if (!shader) return;
  const auto prepareStart = std::chrono::steady_clock::now();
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

  ShaderProgram& s = *shader;
  s.Use();
  glUniformMatrix4fv(s.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(s.Uniform("uLightDirection"), 1, glm::value_ptr(light.direction));
  glUniform3fv(s.Uniform("uLightColor"), 1, glm::value_ptr(light.color));
  glUniform3fv(s.Uniform("uAmbient"), 1, glm::value_ptr(light.ambient));
  glUniform1f(s.Uniform("uWrap"), light.wrap);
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
    const MeshDraw& first = items[i];
    World::Guard(nullptr, "render mesh", [&] {
      if (first.material != bound) {
        BindMaterial(*first.material);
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

void Renderer::DrawWorldSprites(const CameraView& view, const std::vector<WorldQuad>& quads) {
  if (quads.empty()) return;
  SpriteBatch* sprites = Sprites();
  if (!sprites) return;
  SpriteBatch& batch = *sprites;
  if (!particleTexture_) particleTexture_ = ProceduralTextures::RadialFalloff(64, 0.35f);
  const GLuint fontTexture = cache_->Texture(*FontAtlas::Default().AtlasTexture());
  const GLuint particleTexture = cache_->Texture(*particleTexture_);
  batch.Begin(view.viewProjection, true);
  for (const WorldQuad& q : quads) {
    batch.SetTexture(q.texture == WorldSpriteTexture::Font ? fontTexture : particleTexture);
    batch.Quad(q.corners, q.uvMin, q.uvMax, q.color, q.outline, q.mode, q.edge);
  }
  stats_.spriteQuads += int(batch.QuadCount());
  stats_.drawCalls += batch.Flush();
}

void Renderer::DrawCanvases(const std::vector<CanvasDraws>& canvases) {
  if (canvases.empty()) return;
  SpriteBatch* sprites = Sprites();
  if (!sprites) return;
  CanvasPainter painter(*sprites, *cache_);
  for (const CanvasDraws& canvas : canvases) {
    painter.Begin(canvas.matrix, canvas.depthTest);
    for (const CanvasItem& item : canvas.items) {
      if (item.kind == CanvasItem::Kind::Image)
        painter.Image(item.frame, item.texture, item.color, item.image);
      else
        painter.Text(item.frame, item.text, item.textStyle);
    }
  }
  stats_.spriteQuads += int(sprites->QuadCount());
  stats_.drawCalls += sprites->Flush();
}

}  // namespace engine
