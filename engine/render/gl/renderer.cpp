#include "engine/render/gl/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/warm_up.h"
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

// The mesh programs: per-instance model matrix and tint, lit or unlit by a uniform.
//
// The art is chunky low-poly, so the light is worked out per vertex: soft wrapped diffuse
// from one directional light, a flat ambient a little brighter from the sky than from the
// ground, and a faint rim so silhouettes separate from the light background. A software
// rasteriser pays for every operation of a fragment shader on every pixel (both sides of a
// branch included), so the fragment side keeps only what must vary per pixel. Untextured
// materials (most of the art: vertex colours) are finished in the vertex shader and only
// interpolated; textured ones multiply the texture and roll the highlights off per pixel.
const char* kMeshVersion = "#version 300 es\n";
const char* kMeshVertexColoredDefine = "#define VERTEX_COLORED 1\n";

// Highlights roll off below white: a light surface in full light keeps its tint instead of
// clipping to pure white (cream stays cream); values under the knee are untouched. The top
// is 0.85 + 0.15 * 0.97, so no channel reaches 255. The roll-off is 1 - e^-t with e^-t taken
// as (1 + t/16)^-16 (four squarings): it stays within 0.017 of e^-t, under one step of 255 in
// the result, where a software rasteriser would call the library's exp per pixel.
const char* kShoulder = R"(
vec3 Shoulder(vec3 c) {
  const float knee = 0.85;
  vec3 over = max(c - knee, 0.0);
  vec3 e = 1.0 / (1.0 + over * (1.0 / (16.0 * (1.0 - knee))));
  e *= e;
  e *= e;
  e *= e;
  e *= e;
  return min(c, vec3(knee)) + (1.0 - knee) * 0.97 * (1.0 - e);
}
)";

const char* kMeshVertex = R"(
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
uniform vec4 uColor;
uniform float uLit;
uniform float uDoubleSided;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // colour * intensity
uniform vec3 uAmbient;
uniform float uWrap;
uniform vec3 uCameraPosition;
#ifdef VERTEX_COLORED
out vec4 vColor;
#else
// In the order and shape of the sprite programs' outputs (uv, colour, a vec4, a vec2), so a
// software rasteriser sets up textured meshes, images and text with one compiled routine
// (see the sprite batch); vParams is there for that alone.
uniform vec4 uUvTransform;  // xy: tiling, zw: offset
out vec2 vUv;
out vec4 vColor;
out vec4 vShade;  // rgb: light multiplying the colour, a: rim added in the light's colour
out vec2 vParams;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec4 shade = vec4(1.0, 1.0, 1.0, 0.0);
  if (uLit > 0.5) {
    // Normal matrix for rotation and per-axis scale: R * S^-1 = M * S^-2 (no skew).
    mat3 m = mat3(model);
    vec3 inverseScale2 = vec3(1.0 / dot(m[0], m[0]), 1.0 / dot(m[1], m[1]), 1.0 / dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal * inverseScale2));
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    // A double-sided surface seen from behind is lit as the side that faces the eye.
    if (uDoubleSided > 0.5 && dot(n, toEye) < 0.0) n = -n;
    float diffuse = clamp((dot(n, -uLightDirection) + uWrap) / (1.0 + uWrap), 0.0, 1.0);
    diffuse = diffuse * diffuse * (3.0 - 2.0 * diffuse) * 0.35 + diffuse * 0.65;
    vec3 ambient = uAmbient * mix(0.82, 1.08, n.y * 0.5 + 0.5);
    float rimBase = 1.0 - clamp(dot(n, toEye), 0.0, 1.0);
    shade = vec4(ambient + uLightColor * diffuse, rimBase * rimBase * rimBase * 0.10);
  }
  vec4 color = uColor * aColor * iTint;
#ifdef VERTEX_COLORED
  vColor = vec4(Shoulder(color.rgb * shade.rgb + shade.a * uLightColor), color.a);
#else
  vColor = color;
  vShade = shade;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vParams = aUv;
#endif
  gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(
out vec4 outColor;
#ifdef VERTEX_COLORED
in vec4 vColor;
void main() { outColor = vColor; }
#else
uniform sampler2D uTexture;
uniform highp vec3 uLightColor;  // shared with the vertex stage, so at its precision
uniform float uLayoutZero;       // never set, so 0: vParams is read for the input layout alone
in vec2 vUv;
in vec4 vColor;
in vec4 vShade;
in vec2 vParams;
void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  outColor = vec4(Shoulder(base.rgb * vShade.rgb + vShade.a * uLightColor), base.a + uLayoutZero * vParams.y);
}
#endif
)";

constexpr std::size_t kInstanceFloats = 20;  // mat4 + tint

std::unique_ptr<ShaderProgram> MeshProgram(bool vertexColored, ShaderProgram::Wait wait) {
  const std::string defines = std::string(kMeshVersion) + (vertexColored ? kMeshVertexColoredDefine : "");
  const std::string vertex = defines + kShoulder + kMeshVertex;
  const std::string fragment = defines + "precision mediump float;\n" + kShoulder + kMeshFragment;
  return std::make_unique<ShaderProgram>(vertex.c_str(), fragment.c_str(),
                                         vertexColored ? "mesh (vertex colours)" : "mesh (textured)", wait);
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

Renderer::Renderer(World& world) : collector_(world) {}

Renderer::~Renderer() { ReleaseGpuResources(); }

void Renderer::SetViewportSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

GpuCacheStats Renderer::CacheStats() const { return cache_ ? cache_->Stats() : GpuCacheStats{}; }

void Renderer::SetFreeDrawOnlyAttributes(bool free) {
  freeDrawOnlyAttributes_ = free;
  if (cache_) cache_->SetFreeDrawOnlyAttributes(free);
}

void Renderer::ReleaseGpuResources() {
  sprites_.reset();
  meshShader_.reset();
  meshColoredShader_.reset();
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
  cache_->SetFreeDrawOnlyAttributes(freeDrawOnlyAttributes_);
  glGenBuffers(1, &instanceBuffer_);
  return true;
}

// Each program is compiled when a frame first needs it (or by StartPrograms), so a frame that
// only clears (or shows only the canvas) waits for no compile it does not use.
ShaderProgram* Renderer::MeshShader(bool textured) {
  std::unique_ptr<ShaderProgram>& program = textured ? meshShader_ : meshColoredShader_;
  if (gpuFailed_) return nullptr;
  MakeOrDisable([&] {
    if (!program) program = MeshProgram(!textured, ShaderProgram::Wait::Later);
    program->Finish();
  });
  return program.get();
}

SpriteBatch* Renderer::Sprites() {
  if (gpuFailed_) return nullptr;
  MakeOrDisable([&] {
    if (!sprites_) sprites_ = std::make_unique<SpriteBatch>(ShaderProgram::Wait::Later);
    sprites_->Finish();
  });
  return sprites_.get();
}

void Renderer::StartPrograms() {
  if (!EnsureGpu()) return;
  MakeOrDisable([&] {
    if (!meshShader_) meshShader_ = MeshProgram(false, ShaderProgram::Wait::Later);
    if (!meshColoredShader_) meshColoredShader_ = MeshProgram(true, ShaderProgram::Wait::Later);
    if (!sprites_) sprites_ = std::make_unique<SpriteBatch>(ShaderProgram::Wait::Later);
    // Sent now: a driver in another process (a browser's GPU process) sees queued commands
    // only when they are flushed, and would otherwise start compiling at the first frame's
    // link check, after the scene's build.
    glFlush();
  });
}

bool Renderer::MakeProgramsFor(const FrameList& frame) {
  auto finished = [&] {
    return int(meshShader_ && meshShader_->Finished()) + int(meshColoredShader_ && meshColoredShader_->Finished()) +
           int(sprites_ && sprites_->Finished());
  };
  const int before = finished();
  bool textured = false, colored = false, sprites = !frame.canvases.empty();
  for (const ViewDraws& view : frame.views) {
    for (const auto* items : {&view.opaque, &view.transparent})
      for (const MeshDraw& item : *items) (item.material->texture ? textured : colored) = true;
    sprites = sprites || !view.sprites.empty();
  }
  if (textured) MeshShader(true);
  if (colored) MeshShader(false);
  if (sprites) Sprites();
  return finished() != before;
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

void Renderer::OnWarmUp(WarmUp& warmUp) {
  if (!EnsureGpu()) return;
  // Uploads what the renderer or image has now; the cache does nothing for what has a current
  // copy (drawn before its turn, or shared with an earlier piece).
  collector_.GiveResources(
      warmUp,
      [](void* self, Component& component) {
        auto& r = *static_cast<Renderer*>(self);
        const Mesh* mesh;
        const Texture* texture;
        FrameCollector::ResourcesOf(component, mesh, texture);
        if (!r.EnsureGpu()) return;
        if (mesh) r.cache_->Mesh(*mesh);
        if (texture) r.cache_->Texture(*texture);
      },
      this);
}

void Renderer::OnRender() {
  const auto start = std::chrono::steady_clock::now();
  stats_ = RenderStats{};
  if (!EnsureGpu()) return;
  ++frame_;

  collector_.defaultClearColor = defaultClearColor;
  collector_.Collect(width_, height_, list_);
  stats_.prepareMs = Ms(std::chrono::steady_clock::now() - start);
  // Every program the frame needs is made before its first draw, and then the compiler lets
  // go of its working set (Mesa keeps its library of built-in functions, a few MB, while
  // more compiles may follow): the draws' own memory reuses it instead of adding to it. A
  // later frame that needs another program compiles (and releases) again.
  if (MakeProgramsFor(list_) && !gpuFailed_) glReleaseShaderCompiler();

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
  // The world's draws go to the rasteriser before the canvas is binned: a software driver
  // frees a pass's binned triangles once they are drawn, so the frame holds one pass's worth
  // at a time, not both (about 2 MB less resident at 540x960 on Mesa's llvmpipe).
  if (!list_.canvases.empty() && !list_.views.empty()) glFlush();
  DrawCanvases(list_.canvases);
  if (gpuFailed_) return;

  glBindVertexArray(0);
  // Copies of meshes and textures that content has let go of (a model rebuilt, a scene
  // unloaded) are freed every two seconds.
  if (frame_ % 120 == 0) cache_->Purge();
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

void Renderer::UseMeshProgram(ShaderProgram& s, const FrameLight& light, const CameraView& view) {
  s.Use();
  bool& set = viewUniformsSet_[&s == meshColoredShader_.get() ? 1 : 0];
  if (set) return;
  set = true;
  glUniformMatrix4fv(s.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(s.Uniform("uLightDirection"), 1, glm::value_ptr(light.direction));
  glUniform3fv(s.Uniform("uLightColor"), 1, glm::value_ptr(light.color));
  glUniform3fv(s.Uniform("uAmbient"), 1, glm::value_ptr(light.ambient));
  glUniform1f(s.Uniform("uWrap"), light.wrap);
  glUniform3fv(s.Uniform("uCameraPosition"), 1, glm::value_ptr(view.position));
  glUniform1i(s.Uniform("uTexture"), 0);
}

void Renderer::BindMaterial(const Material& material, const FrameLight& light, const CameraView& view) {
  ShaderProgram& s = *(material.texture ? meshShader_ : meshColoredShader_);
  UseMeshProgram(s, light, view);
  glUniform4fv(s.Uniform("uColor"), 1, glm::value_ptr(material.color));
  glUniform1f(s.Uniform("uLit"), material.lit ? 1.0f : 0.0f);
  glUniform1f(s.Uniform("uDoubleSided"), material.cullBackFaces ? 0.0f : 1.0f);
  if (material.texture) {
    const glm::vec2 offset = material.GetTextureOffset(Material::kMainTexture);
    glUniform4f(s.Uniform("uUvTransform"), material.textureScale.x, material.textureScale.y, offset.x, offset.y);
    glActiveTexture(GL_TEXTURE0);
    cache_->Texture(*material.texture);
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
  // Every program the pass needs, before any GL work: a failed compile disables the renderer.
  bool textured = false, colored = false;
  for (const MeshDraw& item : items) (item.material->texture ? textured : colored) = true;
  if ((textured && !MeshShader(true)) || (colored && !MeshShader(false))) return;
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

  // The view's uniforms go to each program the first time the pass uses it.
  viewUniformsSet_[0] = viewUniformsSet_[1] = false;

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
        BindMaterial(*first.material, light, view);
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
      glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr, count);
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
